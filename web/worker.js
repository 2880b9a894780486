// Decodes and encodes off the page's thread. Messages: {id, kind: 'read', image, options} and
// {id, kind: 'write', text, options}; answers {id, result} or {id, error}. The first message sent
// is {kind: 'ready', writableFormats} (or {kind: 'failed', error}).

let barvik;
try {
  barvik = await import('../barvik.js');
  postMessage({ kind: 'ready', writableFormats: barvik.writableFormats });
} catch (error) {
  postMessage({ kind: 'failed', error: String(error) });
}

onmessage = ({ data: { id, kind, image, text, options } }) => {
  try {
    if (kind === 'read') {
      const started = performance.now();
      const results = barvik.readBarcodes(image, options);
      postMessage({ id, result: { results, milliseconds: performance.now() - started } });
    } else {
      const { image: written, svg } = barvik.writeBarcode(text, options);
      const pixels = { data: written.data, width: written.width, height: written.height };
      postMessage({ id, result: { image: pixels, svg } }, [written.data.buffer]);
    }
  } catch (error) {
    postMessage({ id, error: `${error.name}: ${error.message}` });
  }
};
