// The module's JavaScript interface, around the compiled core (createBarvikModule above).

const barvikCore = await createBarvikModule(barvikNodeRequire
  // Node's fetch cannot read a file path: the binary is handed in.
  ? { wasmBinary: barvikNodeRequire('node:fs').readFileSync(new URL('./barvik.wasm', import.meta.url)) }
  : {});

// The core reports misuse as {error, kind}; here it becomes a thrown error.
function barvikUnwrap(result) {
  if (result !== null && typeof result === 'object' && typeof result.error === 'string') {
    if (result.kind === 'TypeError')
      throw new TypeError(result.error);
    const error = new Error(result.error);
    error.name = result.kind;
    throw error;
  }
  return result;
}

function barvikCheckOptions(options) {
  if (options === undefined || options === null)
    return {};
  if (typeof options !== 'object')
    throw new TypeError('options must be an object');
  return options;
}

/**
 * Finds and decodes the barcodes in an image: an ImageData or any {data, width, height} whose data
 * holds RGBA, RGB or grey bytes. See barvik.d.ts for the options and the results.
 */
export function readBarcodes(image, options) {
  if (image === null || typeof image !== 'object')
    throw new TypeError('image must be an ImageData or {data, width, height}');
  return barvikUnwrap(barvikCore.readBarcodes(image.data, image.width, image.height, barvikCheckOptions(options)));
}

/**
 * Encodes text as a symbol of options.format: {image, svg}, the image an ImageData where the
 * platform has one (otherwise {data, width, height}) and svg an SVG document.
 */
export function writeBarcode(text, options) {
  if (typeof text !== 'string')
    throw new TypeError('text must be a string');
  const written = barvikUnwrap(barvikCore.writeBarcode(text, barvikCheckOptions(options)));
  const image = typeof ImageData === 'function'
    ? new ImageData(written.data, written.width, written.height)
    : { data: written.data, width: written.width, height: written.height };
  return { image, svg: written.svg };
}

/** Every format name. */
export const barcodeFormats = Object.freeze(barvikCore.formats());

/** The formats that can be written, each with the option names it takes. */
export const writableFormats = Object.freeze(barvikCore.writableFormats());
