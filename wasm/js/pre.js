// Under node, an ES module has neither require nor __dirname, which the loader below uses there.
const barvikNodeRequire = typeof process === 'object' && process.versions && process.versions.node
  ? (await import('node:module')).createRequire(import.meta.url)
  : undefined;
var require = barvikNodeRequire;
var __dirname = barvikNodeRequire
  ? barvikNodeRequire('node:path').dirname(barvikNodeRequire('node:url').fileURLToPath(import.meta.url))
  : undefined;
