// Sets TeX formulas with MathJax's SVG output, as a default page does (every TeX package its
// autoloader loads, not textmacros), and writes each one's width, for the LaTeX output tests.
// Usage: node mathjax_widths.js MATHJAX_DIR INPUT_JSON OUTPUT_TXT
// The input holds {"formulas": [text, ...]}, each set in display math; the output has one line per
// formula: its width in ex, or "error " and the message.
'use strict';

const fs = require('fs');
const path = require('path');
const {createRequire} = require('module');

function main(argv) {
  if (argv.length !== 3) {
    throw new Error('usage: mathjax_widths.js MATHJAX_DIR INPUT_JSON OUTPUT_TXT');
  }
  const [mathjaxDir, inputPath, outputPath] = argv;
  const load = createRequire(path.join(path.resolve(mathjaxDir), 'package.json'));
  const {mathjax} = load('mathjax-full/js/mathjax.js');
  const {TeX} = load('mathjax-full/js/input/tex.js');
  const {SVG} = load('mathjax-full/js/output/svg.js');
  const {liteAdaptor} = load('mathjax-full/js/adaptors/liteAdaptor.js');
  const {RegisterHTMLHandler} = load('mathjax-full/js/handlers/html.js');
  const {AllPackages} = load('mathjax-full/js/input/tex/AllPackages.js');

  const input = JSON.parse(fs.readFileSync(inputPath, 'utf8'));
  const left = new Set(['noundefined', 'noerrors', 'bussproofs', 'textmacros']);
  const tex = new TeX({
    packages: AllPackages.filter((name) => !left.has(name)),
    formatError: (jax, error) => {
      throw error;
    },
  });
  const adaptor = liteAdaptor();
  RegisterHTMLHandler(adaptor);
  const document = mathjax.document('', {InputJax: tex, OutputJax: new SVG({fontCache: 'none'})});
  const lines = input.formulas.map((formula) => {
    try {
      const svg = adaptor.outerHTML(document.convert(formula, {display: true}));
      if (svg.includes('data-mml-node="merror"')) return 'error merror';
      const width = svg.match(/<svg[^>]* width="([-0-9.]+)ex"/);
      return width ? width[1] : 'error no width';
    } catch (error) {
      return 'error ' + (error && error.message ? error.message : String(error));
    }
  });
  fs.writeFileSync(outputPath, lines.map((line) => line.replace(/[\r\n]+/g, ' ')).join('\n') + '\n');
}

try {
  main(process.argv.slice(2));
} catch (error) {
  process.stderr.write('MathJax: ' + (error && error.message ? error.message : String(error)) + '\n');
  process.exit(1);
}
