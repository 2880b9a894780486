// The page: images from a file, a drop or the camera go to the worker, which finds the barcodes;
// their outlines and texts are drawn over the image and listed. The writer panel renders a symbol
// and offers it as PNG and SVG.

const $ = (id) => document.getElementById(id);

// --- The worker, as promises -------------------------------------------------------------------

const worker = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
const pending = new Map();
let nextId = 1;
let readyResolve;
const ready = new Promise((resolve) => { readyResolve = resolve; });

worker.onmessage = ({ data }) => {
  if (data.kind === 'ready' || data.kind === 'failed') {
    readyResolve(data);
    return;
  }
  const { resolve, reject } = pending.get(data.id);
  pending.delete(data.id);
  if (data.error) reject(new Error(data.error));
  else resolve(data.result);
};

function call(message, transfer = []) {
  const id = nextId++;
  return new Promise((resolve, reject) => {
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, ...message }, transfer);
  });
}

// --- Reading -----------------------------------------------------------------------------------

const view = $('view');
const context = view.getContext('2d', { willReadFrequently: true });
const status = $('status');

function readOptions() {
  return { tryHarder: $('try-harder').checked, tryInverted: $('try-inverted').checked };
}

function setStatus(text, isError = false) {
  status.textContent = text;
  status.classList.toggle('error', isError);
}

// The four corners of a symbol from its points: a line for linear symbols (two points), the
// parallelogram completed from three finder patterns, or the first four points.
function outline(points) {
  const known = points.filter((p) => p !== null);
  if (known.length === 3) {
    const [bottomLeft, topLeft, topRight] = known;
    return [bottomLeft, topLeft, topRight,
      { x: topRight.x + bottomLeft.x - topLeft.x, y: topRight.y + bottomLeft.y - topLeft.y }];
  }
  return known.slice(0, 4);
}

function drawResults(results) {
  const scale = Math.max(1, view.width / 600);
  context.lineWidth = 3 * scale;
  context.font = `${Math.round(14 * scale)}px system-ui, sans-serif`;
  for (const { points, text, format } of results) {
    const corners = outline(points);
    if (corners.length === 0) continue;
    context.strokeStyle = '#00c853';
    context.beginPath();
    corners.forEach(({ x, y }, i) => (i === 0 ? context.moveTo(x, y) : context.lineTo(x, y)));
    if (corners.length > 2) context.closePath();
    context.stroke();
    const label = `${format}: ${text ?? ''}`.slice(0, 60);
    const width = context.measureText(label).width;
    // Above the symbol, kept inside the image.
    const left = Math.max(2 * scale, Math.min(Math.min(...corners.map((p) => p.x)), view.width - width - 2 * scale));
    const top = Math.max(18 * scale, Math.min(...corners.map((p) => p.y)) - 8 * scale);
    context.fillStyle = 'rgba(0, 0, 0, 0.7)';
    context.fillRect(left - 2 * scale, top - 16 * scale, width + 4 * scale, 20 * scale);
    context.fillStyle = '#fff';
    context.fillText(label, left, top);
  }
}

function listResults(results) {
  const list = $('results');
  list.replaceChildren(...results.map(({ format, text, bytes }) => {
    const item = document.createElement('li');
    const badge = document.createElement('span');
    badge.className = 'format';
    badge.textContent = format;
    const body = document.createElement('span');
    body.className = 'text';
    body.textContent = text ?? `[${bytes ? bytes.length : 0} bytes]`;
    item.append(badge, body);
    return item;
  }));
}

// Reads what the canvas shows: {results, milliseconds}.
function readView() {
  const image = context.getImageData(0, 0, view.width, view.height);
  return call(
    { kind: 'read', image: { data: image.data, width: image.width, height: image.height }, options: readOptions() },
    [image.data.buffer]);
}

async function readImage(source) {
  stopCamera();
  try {
    const bitmap = await createImageBitmap(source);
    view.width = bitmap.width;
    view.height = bitmap.height;
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
  } catch {
    setStatus('That file is not an image this browser can show.', true);
    return;
  }
  $('drop-hint').hidden = true;
  view.hidden = false;
  setStatus('Reading…');
  try {
    const { results, milliseconds } = await readView();
    drawResults(results);
    listResults(results);
    const count = results.length === 1 ? '1 barcode' : `${results.length} barcodes`;
    setStatus(`${count} in ${view.width} × ${view.height} pixels (${milliseconds.toFixed(0)} ms)`);
  } catch (error) {
    setStatus(error.message, true);
  }
}

$('file').addEventListener('change', ({ target }) => {
  if (target.files.length > 0) readImage(target.files[0]);
  target.value = '';
});

const drop = $('drop');
drop.addEventListener('dragover', (event) => {
  event.preventDefault();
  drop.classList.add('over');
});
drop.addEventListener('dragleave', () => drop.classList.remove('over'));
drop.addEventListener('drop', (event) => {
  event.preventDefault();
  drop.classList.remove('over');
  const file = [...event.dataTransfer.files].find((f) => f.type.startsWith('image/')) ?? event.dataTransfer.files[0];
  if (file) readImage(file);
});

// --- The camera: frames are read one after another while it runs -------------------------------

const video = $('video');
let stream = null;

function stopCamera() {
  if (!stream) return;
  for (const track of stream.getTracks()) track.stop();
  stream = null;
  video.hidden = true;
  $('camera').textContent = 'Start camera';
}

async function cameraLoop() {
  while (stream) {
    if (video.readyState >= 2 && video.videoWidth > 0) {
      view.width = video.videoWidth;
      view.height = video.videoHeight;
      context.drawImage(video, 0, 0);
      const read = await readView().catch(() => null);
      // The camera may have been stopped for a file meanwhile.
      if (stream && read && read.results.length > 0) {
        context.drawImage(video, 0, 0);
        drawResults(read.results);
        listResults(read.results);
        setStatus(`Camera: ${read.results.length} found (${read.milliseconds.toFixed(0)} ms)`);
      }
    }
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
}

$('camera').addEventListener('click', async () => {
  if (stream) {
    stopCamera();
    return;
  }
  try {
    stream = await navigator.mediaDevices.getUserMedia({ video: { facingMode: 'environment' }, audio: false });
  } catch (error) {
    setStatus(`No camera: ${error.message}`, true);
    return;
  }
  video.srcObject = stream;
  await video.play();
  $('drop-hint').hidden = true;
  view.hidden = false;
  $('camera').textContent = 'Stop camera';
  setStatus('Camera: point it at a barcode');
  cameraLoop();
});

// --- Writing -----------------------------------------------------------------------------------

const writtenImage = $('written-image');
let svgUrl = null;

function writeOptions() {
  const options = {
    format: $('write-format').value,
    width: Number($('write-width').value) || 0,
    height: Number($('write-height').value) || 0,
  };
  const allowed = writableFormats[options.format] ?? [];
  const margin = $('write-margin').value;
  if (margin !== '' && allowed.includes('margin')) options.margin = Number(margin);
  const ec = $('write-ec').value.trim();
  if (ec !== '' && allowed.includes('ecLevel')) options.ecLevel = ec;
  const charset = $('write-charset').value.trim();
  if (charset !== '' && allowed.includes('characterSet')) options.characterSet = charset;
  return options;
}

let writableFormats = {};

$('write-form').addEventListener('submit', async (event) => {
  event.preventDefault();
  const writeStatus = $('write-status');
  try {
    const { image, svg } = await call({ kind: 'write', text: $('write-text').value, options: writeOptions() });
    writtenImage.width = image.width;
    writtenImage.height = image.height;
    writtenImage.getContext('2d').putImageData(new ImageData(image.data, image.width, image.height), 0, 0);
    $('download-png').href = writtenImage.toDataURL('image/png');
    if (svgUrl) URL.revokeObjectURL(svgUrl);
    svgUrl = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
    $('download-svg').href = svgUrl;
    $('written').hidden = false;
    writeStatus.textContent = `${$('write-format').value}, ${image.width} × ${image.height} pixels`;
    writeStatus.classList.remove('error');
  } catch (error) {
    $('written').hidden = true;
    writeStatus.textContent = error.message;
    writeStatus.classList.add('error');
  }
});

// --- Start ---------------------------------------------------------------------------------------

const started = await ready;
if (started.kind === 'failed') {
  setStatus(`The decoder could not be loaded: ${started.error}`, true);
} else {
  writableFormats = started.writableFormats;
  $('write-format').replaceChildren(...Object.keys(writableFormats).map((format) => {
    const option = document.createElement('option');
    option.value = option.textContent = format;
    option.selected = format === 'QR_CODE';
    return option;
  }));
  setStatus('Ready: choose or drop an image, or start the camera.');
  document.body.dataset.ready = 'true';
}
