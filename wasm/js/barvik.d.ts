// Barvik: barcode reading and writing in WebAssembly.

/** A format name, as the library writes it: "QR_CODE", "DATA_MATRIX", "EAN_13", ... */
export type BarcodeFormat = string;

/** Pixels: RGBA (ImageData), RGB or grey bytes, row by row. */
export interface ImageLike {
  data: Uint8Array | Uint8ClampedArray;
  width: number;
  height: number;
}

export interface ReadOptions {
  /** Only these formats are looked for (default: all). */
  formats?: BarcodeFormat[];
  /** Spend more time for a better chance (default false). */
  tryHarder?: boolean;
  /** Also try the image with light and dark exchanged (default false). */
  tryInverted?: boolean;
  /** The image is a clean, upright symbol and nothing else (default false). */
  pureBarcode?: boolean;
  /** Also try the image turned by 90, 180 and 270 degrees (default false). */
  autoRotate?: boolean;
  /** Every symbol in the image (default true), or only the first found. */
  multi?: boolean;
  /** Character set for byte data that declares none, such as "Shift_JIS". */
  characterSet?: string;
}

export interface Point {
  x: number;
  y: number;
}

export interface ReadResult {
  /** The decoded text (UTF-8 decoded), or null where a symbol carries none. */
  text: string | null;
  /** The raw bytes of the symbol's data, where the symbology has them. */
  bytes: Uint8Array | null;
  format: BarcodeFormat;
  /** Corner or finder points in image pixels; null where a reader knows no point. */
  points: (Point | null)[];
  /** Degrees the symbol was turned when read. */
  orientation: number;
  /** Metadata by the library's names (ERROR_CORRECTION_LEVEL, BYTE_SEGMENTS, STRUCTURED_APPEND_SEQUENCE, ...). */
  metadata: Record<string, unknown>;
}

export interface WriteOptions {
  format: BarcodeFormat;
  /** Size in pixels; 0 or absent: the natural size, one pixel per module. */
  width?: number;
  height?: number;
  /** Quiet zone (in modules for 2D formats, in pixels for linear ones). */
  margin?: number;
  /** Error correction: "L", "M", "Q", "H" (QR Code), 0-8 (PDF417), a percentage (Aztec). */
  ecLevel?: string | number;
  characterSet?: string;
  disableEci?: boolean;
  pureBarcode?: boolean;
  forceCodesetB?: boolean;
  compact?: boolean;
  compaction?: "auto" | "text" | "byte" | "numeric";
  columns?: number | [number, number];
  rows?: number | [number, number];
  shape?: "any" | "square" | "rectangle";
  minSize?: [number, number];
  maxSize?: [number, number];
  defaultEncodation?: "ascii" | "c40" | "text" | "x12" | "edifact" | "base256";
  layers?: number;
}

export interface WriteResult {
  /** The rendered symbol: an ImageData in browsers, otherwise {data, width, height} of RGBA bytes. */
  image: ImageData | ImageLike;
  /** The symbol's modules as an SVG document. */
  svg: string;
}

/** Finds and decodes the barcodes in an image; an empty array when there are none. */
export function readBarcodes(image: ImageData | ImageLike, options?: ReadOptions): ReadResult[];

/**
 * Encodes text as a symbol. Throws TypeError for options of the wrong shape and an Error named
 * "WriterException" or "ArgumentException" for text or sizes the format cannot take.
 */
export function writeBarcode(text: string, options: WriteOptions): WriteResult;

/** Every format name. */
export const barcodeFormats: readonly BarcodeFormat[];

/** The formats that can be written, each with the option names it takes. */
export const writableFormats: Readonly<Record<BarcodeFormat, string[]>>;
