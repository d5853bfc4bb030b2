// Converts one TeX formula to MathML with MathJax, for the LaTeX output tests.
// Usage: node mathjax_to_mathml.js MATHJAX_DIR INPUT_JSON OUTPUT_MML
// The input holds {"formula": text, "display": bool, "macros": {name: definition}}. Any TeX
// error (an undefined command among them) ends the run with exit code 1 and its message.
// With "formulas": [text, ...] instead, each is converted on its own and the output holds one line
// per formula: "ok", or "error " and the message (also when the MathML holds an merror or a text
// that shows a backslash, a command the page does not read there).
'use strict';

const fs = require('fs');
const path = require('path');
const {createRequire} = require('module');

function main(argv) {
  if (argv.length !== 3) {
    throw new Error('usage: mathjax_to_mathml.js MATHJAX_DIR INPUT_JSON OUTPUT_MML');
  }
  const [mathjaxDir, inputPath, outputPath] = argv;
  const load = createRequire(path.join(path.resolve(mathjaxDir), 'package.json'));
  const {mathjax} = load('mathjax-full/js/mathjax.js');
  const {TeX} = load('mathjax-full/js/input/tex.js');
  const {liteAdaptor} = load('mathjax-full/js/adaptors/liteAdaptor.js');
  const {RegisterHTMLHandler} = load('mathjax-full/js/handlers/html.js');
  // The packages of MathJax's default page: those it loads at start and those its autoloader loads on
  // their first command (AutoloadConfiguration's list, bussproofs aside: its proofs need an output jax);
  // textmacros, which reads commands inside \text{}, is not among them.
  const packages = ['base', 'ams', 'newcommand', 'configmacros', 'action', 'amscd', 'bbox', 'boldsymbol', 'braket',
    'cancel', 'color', 'enclose', 'extpfeil', 'html', 'mhchem', 'unicode', 'verb'];
  // Registers every package's configuration; only those named are used.
  load('mathjax-full/js/input/tex/AllPackages.js');
  const {SerializedMmlVisitor} = load('mathjax-full/js/core/MmlTree/SerializedMmlVisitor.js');
  const {STATE} = load('mathjax-full/js/core/MathItem.js');

  const input = JSON.parse(fs.readFileSync(inputPath, 'utf8'));
  const tex = new TeX({
    packages,
    macros: input.macros || {},
    formatError: (jax, error) => {
      throw error;
    },
  });
  RegisterHTMLHandler(liteAdaptor());
  const document = mathjax.document('', {InputJax: tex});
  const convert = (formula) => new SerializedMmlVisitor().visitTree(
      document.convert(formula, {display: Boolean(input.display), end: STATE.CONVERT}));
  if (Array.isArray(input.formulas)) {
    const lines = input.formulas.map((formula) => {
      try {
        const mathml = convert(formula);
        if (mathml.includes('<merror')) return 'error merror in ' + mathml;
        // Without textmacros a command inside \text{} is shown as its letters.
        return /<mtext[^>]*>[^<]*\\/.test(mathml) ? 'error a command shown as text in ' + mathml : 'ok';
      } catch (error) {
        return 'error ' + (error && error.message ? error.message : String(error));
      }
    });
    fs.writeFileSync(outputPath, lines.map((line) => line.replace(/[\r\n]+/g, ' ')).join('\n') + '\n');
    return;
  }
  fs.writeFileSync(outputPath, convert(input.formula));
}

try {
  main(process.argv.slice(2));
} catch (error) {
  process.stderr.write('MathJax: ' + (error && error.message ? error.message : String(error)) + '\n');
  process.exit(1);
}
