// Bars, closers and slashes in pasted LaTeX read as LaTeX means them: a table of real formulas with
// the equation each gives, the LaTeX the editor writes for it (which pdflatex compiles), and that
// LaTeX read back to the same equation and written again the same (one round trip, a fixed point);
// closers pasted into a document's bracket leave that bracket alone.
#include "LatexPasteFixture.h"
#include "OutputOracleOptions.h"

#include "editor/app/LatexTerms.h"
#include "editor/document/SymbolRunNode.h"
#include "kettric/KettricStructure.h"
#include "support/LatexOracles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace oq::test {

using LatexBracketsSlashesTest = LatexPasteFixture;

namespace {

// Each entry holds three strings in order: the LaTeX pasted, the LaTeX the editor must write for
// it (collected as `written` by the pdflatex test), and the compact content of the equation. In
// the content, a `Br` with `u32{open,close}` names its bracket's code points, while plain
// parentheses carry none. A zero closer, as in `{(a}b)`, goes with a written `\right.`. Entries
// whose written form differs from the pasted one, such as `||x||` becoming `\left||x|\right|`,
// show the writer's canonical form, which must read back unchanged.
const LatexFormulaCase kFormulas[] = {
        // Conditional probability and expectation: the bar inside the bracket is no bracket.
        {R"(P(A|B) = \frac{P(B|A)P(A)}{P(B)})",
         R"(P(A|B) = \dfrac{P(B|A)P(A)}{P(B)})",
         R"(Sb {s{"P"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"A"}} Sb (st='sym1') {s{"|"}} Sb {s{"B"}} } } Sb )"
         R"((ro='rltn') {s{"="}} Fr { Gr (t='numr') { Bg {} Sb {s{"P"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"B"}} )"
         R"(Sb (st='sym1') {s{"|"}} Sb {s{"A"}} } } Sb {s{"P"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"A"}} } } } )"
         R"(Gr (t='dnom') { Bg {} Sb {s{"P"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"B"}} } } } } )"},
        {R"(E(X|Y))",
         R"(E(X|Y))",
         R"(Sb {s{"E"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"X"}} Sb (st='sym1') {s{"|"}} Sb {s{"Y"}} } } )"},
        {R"(\Pr(X = x | Y = y))",
         R"(\Pr(X = x|Y = y))",
         R"(Sb (ro='func') {s{"Pr"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"X"}} Sb (ro='rltn') {s{"="}} Sb )"
         R"({s{"x"}} Sb (st='sym1') {s{"|"}} Sb {s{"Y"}} Sb (ro='rltn') {s{"="}} Sb {s{"y"}} } } )"},
        {R"(\mathbb{E}[X | \mathcal{F}_t])",
         R"(\mathbb{E}\mathopen{}\left[X|\mathcal{F}_{t}\right])",
         R"(Sb (st='doub') {s{"𝔼"}} Br { u32{0x5B,0x5D} Gr (ba='mddl') { Bg {} Sb {s{"X"}} Sb (st='sym1') )"
         R"({s{"|"}} Sb (st='scpt') {s{"ℱ"}} Sc { Gr (t='subs') { Bg {} Sb {s{"t"}} } } } } )"},
        {R"(\{x | x > 0\})",
         R"(\{x|x > 0\})",
         R"(Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (st='sym1') {s{"|"}} Sb {s{"x"}} Sb )"
         R"((ro='rltn') {s{"\x3E"}} Sb (ro='nmbr') {s{"0"}} } } )"},
        {R"(f(x)|_{x=0})",
         R"(f(x)|_{x = 0})",
         R"(Sb {s{"f"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (st='sym1') {s{"|"}} Sc { Gr (t='subs') )"
         R"({ Bg {} Sb {s{"x"}} Sb (ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"0"}} } } )"},
        // Divisibility: a relation or arrow between two bars keeps them bars.
        {R"(a | b \Rightarrow a | bc)",
         R"(a|b\Rightarrow a|bc)",
         R"(Sb {s{"a"}} Sb (st='sym1') {s{"|"}} Sb {s{"b"}} Sb (ro='arrw') {s{"⇒"}} Sb {s{"a"}} Sb (st='sym1') {s{"|"}} )"
         R"(Sb {s{"bc"}} )"},
        // Bra-kets: a bar inside angle brackets is no bracket; a ket's bar opens what its angle
        // closes, a bra's closes its angle.
        {R"(\langle\psi|\phi\rangle)",
         R"(\langle\psi|\phi\rangle)",
         R"(Br { u32{0x27E8,0x27E9} Gr (ba='mddl') { Bg {} Sb (st='itgk') {s{"ψ"}} Sb (st='sym1') {s{"|"}} Sb )"
         R"((st='itgk') {s{"ϕ"}} } } )"},
        {R"(|\psi\rangle = \alpha|0\rangle + \beta|1\rangle)",
         R"(\left|\psi\right\rangle = \alpha\mathopen{}\left|0\right\rangle + \beta\mathopen{}\left|1\right\rangle)",
         R"(Br { u32{0x7C,0x27E9} Gr (ba='mddl') { Bg {} Sb (st='itgk') {s{"ψ"}} } } Sb (ro='rltn') {s{"="}} Sb )"
         R"((st='itgk') {s{"α"}} Br { u32{0x7C,0x27E9} Gr (ba='mddl') { Bg {} Sb (ro='nmbr') {s{"0"}} } } Sb )"
         R"((ro='oper') {s{"+"}} Sb (st='itgk') {s{"β"}} Br { u32{0x7C,0x27E9} Gr (ba='mddl') { Bg {} Sb )"
         R"((ro='nmbr') {s{"1"}} } } )"},
        {R"(\sum_n |n\rangle\langle n| = 1)",
         R"(\sum_{n}{\left|n\right\rangle}\mathopen{}\left\langle n\right| = 1)",
         R"(It { Gr { Bg {} Br { u32{0x7C,0x27E9} Gr (ba='mddl') { Bg {} Sb {s{"n"}} } } } Gr (t='lowr') { Bg )"
         R"({} Sb {s{"n"}} } } Br { u32{0x27E8,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"n"}} } } Sb (ro='rltn') )"
         R"({s{"="}} Sb (ro='nmbr') {s{"1"}} )"},
        // Absolute values and norms stay brackets; a bar right after its opening bar nests.
        {R"(|a|+|b| \ge |a+b|)",
         R"(|a| + |b|\ge|a + b|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"a"}} } } Sb (ro='oper') {s{"+"}} Br { )"
         R"(u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"b"}} } } Sb (ro='rltn') {s{"≥"}} Br { u32{0x7C,0x7C} )"
         R"(Gr (ba='mddl') { Bg {} Sb {s{"a"}} Sb (ro='oper') {s{"+"}} Sb {s{"b"}} } } )"},
        {R"(||x||)",
         R"(\left||x|\right|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } )"
         R"(} } } )"},
        {R"(\|v\|)",
         R"(\| v\|)",
         R"(Br { u32{0x2016,0x2016} Gr (ba='mddl') { Bg {} Sb {s{"v"}} } } )"},
        {R"(| \langle u, v \rangle | \le \|u\| \|v\|)",
         R"(\left|\langle u,v\rangle\right|\le\| u\|\| v\|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Br { u32{0x27E8,0x27E9} Gr (ba='mddl') { Bg {} Sb )"
         R"({s{"u"}} Sb (ro='pnct') {s{","}} Sb {s{"v"}} } } } } Sb (ro='rltn') {s{"≤"}} Br { )"
         R"(u32{0x2016,0x2016} Gr (ba='mddl') { Bg {} Sb {s{"u"}} } } Br { u32{0x2016,0x2016} Gr (ba='mddl') { )"
         R"(Bg {} Sb {s{"v"}} } } )"},
        {R"(\left| x \right|)",
         R"(|x|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } )"},
        {R"(\left| |x| - |y| \right| \le |x - y|)",
         R"(\left||x| - |y|\right|\le|x - y|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } )"
         R"(Sb (ro='oper') {s{"−"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"y"}} } } } } )"
         R"(Sb (ro='rltn') {s{"≤"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (ro='oper') {s{"−"}} )"
         R"(Sb {s{"y"}} } } )"},
        // Set builders: the bar after the variable is no partner of an absolute value's bar.
        {R"(\{ x | |x| < 1 \})",
         R"(\{x||x| < 1\})",
         R"(Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (st='sym1') {s{"|"}} Br { )"
         R"(u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (ro='rltn') {s{"\x3C"}} Sb (ro='nmbr') )"
         R"({s{"1"}} } } )"},
        {R"(\{ x | \, |x| < 1 \})",
         R"(\{x|\,|x| < 1\})",
         R"(Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (st='sym1') {s{"|"}} Sp (s=3.0) {} Br { )"
         R"(u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (ro='rltn') {s{"\x3C"}} Sb (ro='nmbr') )"
         R"({s{"1"}} } } )"},
        {R"(\{x \mid |x|<1\})",
         R"(\{x\mid|x| < 1\})",
         R"(Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (ro='rltn') {s{"∣"}} Br { )"
         R"(u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (ro='rltn') {s{"\x3C"}} Sb (ro='nmbr') )"
         R"({s{"1"}} } } )"},
        {R"(\{ z \in \mathbb{C} | |z - a| = r \})",
         R"(\{z\in\mathbb{C}||z - a| = r\})",
         R"(Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} Sb {s{"z"}} Sb (ro='rltn') {s{"∈"}} Sb (st='doub') )"
         R"({s{"ℂ"}} Sb (st='sym1') {s{"|"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"z"}} Sb )"
         R"((ro='oper') {s{"−"}} Sb {s{"a"}} } } Sb (ro='rltn') {s{"="}} Sb {s{"r"}} } } )"},
        // Divisibility and conditioning: bars between terms are ordinary symbols, as LaTeX sets "|".
        {R"(a | b \vee a | c)",
         R"(a|b\vee a|c)",
         R"(Sb {s{"a"}} Sb (st='sym1') {s{"|"}} Sb {s{"b"}} Sb (ro='oper') {s{"∨"}} Sb {s{"a"}} Sb )"
         R"((st='sym1') {s{"|"}} Sb {s{"c"}} )"},
        {R"(a | b + b | c)",
         R"(a|b + b|c)",
         R"(Sb {s{"a"}} Sb (st='sym1') {s{"|"}} Sb {s{"b"}} Sb (ro='oper') {s{"+"}} Sb {s{"b"}} Sb )"
         R"((st='sym1') {s{"|"}} Sb {s{"c"}} )"},
        {R"(d | \gcd(a, b))",
         R"(d|\gcd(a,b))",
         R"(Sb {s{"d"}} Sb (st='sym1') {s{"|"}} Sb (ro='func') {s{"gcd"}} Br { Gr (ba='mddl') { Bg {} Sb )"
         R"({s{"a"}} Sb (ro='pnct') {s{","}} Sb {s{"b"}} } } )"},
        {R"(P(A|B))",
         R"(P(A|B))",
         R"(Sb {s{"P"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"A"}} Sb (st='sym1') {s{"|"}} Sb {s{"B"}} } } )"},
        {R"((i|i) = \int \phi_i^2)",
         R"((i|i) = \int{\phi_{i}^{2}})",
         R"(Br { Gr (ba='mddl') { Bg {} Sb {s{"i"}} Sb (st='sym1') {s{"|"}} Sb {s{"i"}} } } Sb (ro='rltn') )"
         R"({s{"="}} In { Gr { Bg {} Sb (st='itgk') {s{"ϕ"}} Sc { Gr (t='subs') { Bg {} Sb {s{"i"}} } Gr )"
         R"((t='sups') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
        {R"(p(x | y, z))",
         R"(p(x|y,z))",
         R"(Sb {s{"p"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (st='sym1') {s{"|"}} Sb {s{"y"}} Sb )"
         R"((ro='pnct') {s{","}} Sb {s{"z"}} } } )"},
        // Absolute values and norms stay brackets, nested ones too.
        {R"(\bigl|\,|a|-|b|\,\bigr| \le |a-b|)",
         R"(\left|\,|a| - |b|\,\right|\le|a - b|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sp (s=3.0) {} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg )"
         R"({} Sb {s{"a"}} } } Sb (ro='oper') {s{"−"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"b"}} )"
         R"(} } Sp (s=3.0) {} } } Sb (ro='rltn') {s{"≤"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb )"
         R"({s{"a"}} Sb (ro='oper') {s{"−"}} Sb {s{"b"}} } } )"},
        {R"(| |x| - |y| | \le |x - y|)",
         R"(\left||x| - |y|\right|\le|x - y|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} )"
         R"(} } Sb (ro='oper') {s{"−"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"y"}} } } } } Sb )"
         R"((ro='rltn') {s{"≤"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} Sb (ro='oper') )"
         R"({s{"−"}} Sb {s{"y"}} } } )"},
        {R"(||x|| = \sqrt{\langle x, x \rangle})",
         R"(\left||x|\right| = \sqrt{\langle x,x\rangle})",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} )"
         R"(} } } } Sb (ro='rltn') {s{"="}} Rd { Gr { Bg {} Br { u32{0x27E8,0x27E9} Gr (ba='mddl') { Bg {} Sb )"
         R"({s{"x"}} Sb (ro='pnct') {s{","}} Sb {s{"x"}} } } } } )"},
        {R"(|x||y| = |xy|)",
         R"(|x||y| = |xy|)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Br { u32{0x7C,0x7C} Gr (ba='mddl') { )"
         R"(Bg {} Sb {s{"y"}} } } Sb (ro='rltn') {s{"="}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb )"
         R"({s{"xy"}} } } )"},
        {R"(2|x| + 1)",
         R"(2|x| + 1)",
         R"(Sb (ro='nmbr') {s{"2"}} Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (ro='oper') )"
         R"({s{"+"}} Sb (ro='nmbr') {s{"1"}} )"},
        {R"(\langle \phi | A | \psi \rangle)",
         R"(\langle\phi|A|\psi\rangle)",
         R"(Br { u32{0x27E8,0x27E9} Gr (ba='mddl') { Bg {} Sb (st='itgk') {s{"ϕ"}} Sb (st='sym1') {s{"|"}} Sb )"
         R"({s{"A"}} Sb (st='sym1') {s{"|"}} Sb (st='itgk') {s{"ψ"}} } } )"},
        // A bracket opened in braces ends at their "}".
        {R"(\frac{(a}{b})",
         R"(\dfrac{\left(a\right.}{b})",
         R"(Fr { Gr (t='numr') { Bg {} Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} Sb {s{"a"}} } } } Gr )"
         R"((t='dnom') { Bg {} Sb {s{"b"}} } } )"},
        {R"({(a}b)",
         R"(\left(a\right.\mathclose{}b)",
         R"(Br { u32{0x28,0x00} Gr (ba='mddl') { Bg {} Sb {s{"a"}} } } Sb {s{"b"}} )"},
        // Closers close their own bracket, spending only the infix fractions opened inside it.
        {R"(a/(b/c) + d)",
         R"({a}/{({b}/{c})} + d)",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"a"}} } Gr (t='dnom') { Bg {} Br { Gr (ba='mddl') { Bg )"
         R"({} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"b"}} } Gr (t='dnom') { Bg {} Sb {s{"c"}} } } } } } )"
         R"(} Sb (ro='oper') {s{"+"}} Sb {s{"d"}} )"},
        {R"(\left\lfloor x/y \right\rfloor)",
         R"(\lfloor{x}/{y}\rfloor)",
         R"(Br { u32{0x230A,0x230B} Gr (ba='mddl') { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"x"}} } )"
         R"(Gr (t='dnom') { Bg {} Sb {s{"y"}} } } } } )"},
        {R"(\lceil n/2 \rceil)",
         R"(\lceil{n}/{2}\rceil)",
         R"(Br { u32{0x2308,0x2309} Gr (ba='mddl') { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"n"}} } )"
         R"(Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } )"},
        {R"(\pi(x) = \sum_{j=2}^{x} \left\lfloor \frac{(j-1)! + 1}{j} - \left\lfloor \frac{(j-1)!}{j} )"
         R"(\right\rfloor \right\rfloor)",
         R"(\pi(x) = \sum_{j = 2}^{x}{\left\lfloor\dfrac{(j - 1)\mathrm{!} + 1}{j} - )"
         R"(\left\lfloor\dfrac{(j - 1)\mathrm{!}}{j}\right\rfloor\right\rfloor})",
         R"(Sb (st='itgk') {s{"π"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (ro='rltn') {s{"="}} It { Gr )"
         R"({ Bg {} Br { u32{0x230A,0x230B} Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Br { Gr )"
         R"((ba='mddl') { Bg {} Sb {s{"j"}} Sb (ro='oper') {s{"−"}} Sb (ro='nmbr') {s{"1"}} } } Sb (st='uprt') )"
         R"({s{"!"}} Sb (ro='oper') {s{"+"}} Sb (ro='nmbr') {s{"1"}} } Gr (t='dnom') { Bg {} Sb {s{"j"}} } } Sb )"
         R"((ro='oper') {s{"−"}} Br { u32{0x230A,0x230B} Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Br { )"
         R"(Gr (ba='mddl') { Bg {} Sb {s{"j"}} Sb (ro='oper') {s{"−"}} Sb (ro='nmbr') {s{"1"}} } } Sb )"
         R"((st='uprt') {s{"!"}} } Gr (t='dnom') { Bg {} Sb {s{"j"}} } } } } } } } Gr (t='lowr') { Bg {} Sb )"
         R"({s{"j"}} Sb (ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"2"}} } Gr (t='uppr') { Bg {} Sb {s{"x"}} } } )"},
        {R"(\left( a \over b + (c \over d) \right))",
         R"(\left(\dfrac{a}{b + \left(\dfrac{c}{d}\right)}\right))",
         R"(Br { Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{"a"}} } Gr (t='dnom') { Bg {} Sb )"
         R"({s{"b"}} Sb (ro='oper') {s{"+"}} Br { Gr (ba='mddl') { Bg {} Fr { Gr (t='numr') { Bg {} Sb {s{"c"}} )"
         R"(} Gr (t='dnom') { Bg {} Sb {s{"d"}} } } } } } } } } )"},
        // "/" divides the terms beside it.
        {R"(1/2 + \sum_{i=1}^{n} i)",
         R"({1}/{2} + \sum_{i = 1}^{n}{i})",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } Gr (t='dnom') { Bg {} Sb )"
         R"((ro='nmbr') {s{"2"}} } } Sb (ro='oper') {s{"+"}} It { Gr { Bg {} Sb {s{"i"}} } Gr (t='lowr') { Bg )"
         R"({} Sb {s{"i"}} Sb (ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"1"}} } Gr (t='uppr') { Bg {} Sb {s{"n"}} )"
         R"(} } )"},
        {R"(\zeta(s) = \sum_{n=1}^\infty 1/n^s)",
         R"(\zeta(s) = \sum_{n = 1}^{\mathrm{\infty}}{{1}/{n^{s}}})",
         R"(Sb (st='itgk') {s{"ζ"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"s"}} } } Sb (ro='rltn') {s{"="}} It { Gr )"
         R"({ Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } Gr (t='dnom') { Bg {} Sb )"
         R"({s{"n"}} Sc { Gr (t='sups') { Bg {} Sb {s{"s"}} } } } } } Gr (t='lowr') { Bg {} Sb {s{"n"}} Sb )"
         R"((ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"1"}} } Gr (t='uppr') { Bg {} Sb (st='uprt') {s{"∞"}} } } )"},
        {R"(n(n+1)/2)",
         R"({n(n + 1)}/{2})",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"n"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"n"}} Sb )"
         R"((ro='oper') {s{"+"}} Sb (ro='nmbr') {s{"1"}} } } } Gr (t='dnom') { Bg {} Sb (ro='nmbr') {s{"2"}} } )"
         R"(} )"},
        {R"(x = y/z + 1)",
         R"(x = {y}/{z} + 1)",
         R"(Sb {s{"x"}} Sb (ro='rltn') {s{"="}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"y"}} } Gr )"
         R"((t='dnom') { Bg {} Sb {s{"z"}} } } Sb (ro='oper') {s{"+"}} Sb (ro='nmbr') {s{"1"}} )"},
        {R"(\frac{a}{b} = x/y)",
         R"(\dfrac{a}{b} = {x}/{y})",
         R"(Fr { Gr (t='numr') { Bg {} Sb {s{"a"}} } Gr (t='dnom') { Bg {} Sb {s{"b"}} } } Sb (ro='rltn') )"
         R"({s{"="}} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"x"}} } Gr (t='dnom') { Bg {} Sb {s{"y"}} } } )"},
        {R"(a/b/c)",
         R"({{a}/{b}}/{c})",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"a"}} } Gr )"
         R"((t='dnom') { Bg {} Sb {s{"b"}} } } } Gr (t='dnom') { Bg {} Sb {s{"c"}} } } )"},
        {R"(e^{-x^2/2})",
         R"(e^{ - {x^{2}}/{2}})",
         R"(Sb {s{"e"}} Sc { Gr (t='sups') { Bg {} Sb (ro='oper') {s{"−"}} Fr (t='horz') { Gr (t='numr') { Bg )"
         R"({} Sb {s{"x"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } Gr (t='dnom') { Bg {} Sb )"
         R"((ro='nmbr') {s{"2"}} } } } } )"},
        {R"(O(n \log n / \log \log n))",
         R"(O({n\log n}/{\log\log n}))",
         R"(Sb {s{"O"}} Br { Gr (ba='mddl') { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"n"}} Sb )"
         R"((ro='func') {s{"log"}} Sb {s{"n"}} } Gr (t='dnom') { Bg {} Sb (ro='func') {s{"log"}} Sb (ro='func') )"
         R"({s{"log"}} Sb {s{"n"}} } } } } )"},
        {R"(f'(x) \approx (f(x+h)-f(x))/h)",
         R"(f'(x)\approx{(f(x + h) - f(x))}/{h})",
         R"(Sb {s{"f"}} Pr {} Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } Sb (ro='rltn') {s{"≈"}} Fr (t='horz') { )"
         R"(Gr (t='numr') { Bg {} Br { Gr (ba='mddl') { Bg {} Sb {s{"f"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} )"
         R"(Sb (ro='oper') {s{"+"}} Sb {s{"h"}} } } Sb (ro='oper') {s{"−"}} Sb {s{"f"}} Br { Gr (ba='mddl') { Bg {} )"
         R"(Sb {s{"x"}} } } } } } Gr (t='dnom') { Bg {} Sb {s{"h"}} } } )"},
        {R"(\partial f/\partial x)",
         R"({\partial f}/{\partial x})",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='unry') {s{"∂"}} Sb {s{"f"}} } Gr (t='dnom') { Bg {} )"
         R"(Sb (ro='unry') {s{"∂"}} Sb {s{"x"}} } } )"},
        {R"(a\,/\,b)",
         R"(a\,\mathrm{{/}}\,b)",
         R"(Sb {s{"a"}} Sp (s=3.0) {} Sb (st='uprt') {s{"/"}} Sp (s=3.0) {} Sb {s{"b"}} )"},
        // A slash after a large operator's body divides the whole term: function and argument.
        {R"(\int_0^1 f(x)/x\,dx)",
         R"(\int\limits_{0}^{1}{{f(x)}/{x}}\,dx)",
         R"(In { Gr { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"f"}} Br { Gr (ba='mddl') { Bg {} Sb )"
         R"({s{"x"}} } } } Gr (t='dnom') { Bg {} Sb {s{"x"}} } } } Gr (t='lowr') { Bg {} Sb (ro='nmbr') )"
         R"({s{"0"}} } Gr (t='uppr') { Bg {} Sb (ro='nmbr') {s{"1"}} } } Sp (s=3.0) {} Sb {s{"dx"}} )"},
        {R"(\sum_{i=1}^{n} x_i y_i / n)",
         R"(\sum_{i = 1}^{n}{{x_{i}y_{i}}/{n}})",
         R"(It { Gr { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"x"}} Sc { Gr (t='subs') { Bg {} Sb )"
         R"({s{"i"}} } } Sb {s{"y"}} Sc { Gr (t='subs') { Bg {} Sb {s{"i"}} } } } Gr (t='dnom') { Bg {} Sb )"
         R"({s{"n"}} } } } Gr (t='lowr') { Bg {} Sb {s{"i"}} Sb (ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"1"}} )"
         R"(} Gr (t='uppr') { Bg {} Sb {s{"n"}} } } )"},
        {R"(\int_0^\infty e^{-t} t^{s-1}/\Gamma(s)\,dt)",
         R"(\int\limits_{0}^{\mathrm{\infty}}{{e^{ - t}t^{s - 1}}/{\Gamma(s)}}\,dt)",
         R"(In { Gr { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"e"}} Sc { Gr (t='sups') { Bg {} Sb )"
         R"((ro='oper') {s{"−"}} Sb {s{"t"}} } } Sb {s{"t"}} Sc { Gr (t='sups') { Bg {} Sb {s{"s"}} Sb )"
         R"((ro='oper') {s{"−"}} Sb (ro='nmbr') {s{"1"}} } } } Gr (t='dnom') { Bg {} Sb (st='grek') {s{"Γ"}} )"
         R"(Br { Gr (ba='mddl') { Bg {} Sb {s{"s"}} } } } } } Gr (t='lowr') { Bg {} Sb (ro='nmbr') {s{"0"}} } )"
         R"(Gr (t='uppr') { Bg {} Sb (st='uprt') {s{"∞"}} } } Sp (s=3.0) {} Sb {s{"dt"}} )"},
        {R"(\sum_n 1/n^2)",
         R"(\sum_{n}{{1}/{n^{2}}})",
         R"(It { Gr { Bg {} Fr (t='horz') { Gr (t='numr') { Bg {} Sb (ro='nmbr') {s{"1"}} } Gr (t='dnom') { )"
         R"(Bg {} Sb {s{"n"}} Sc { Gr (t='sups') { Bg {} Sb (ro='nmbr') {s{"2"}} } } } } } Gr (t='lowr') { Bg )"
         R"({} Sb {s{"n"}} } } )"},
        // A slash in text is a character.
        {R"(v = 5\,\text{m/s})",
         R"(v = 5\,\text{m/s})",
         R"(Sb {s{"v"}} Sb (ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"5"}} Sp (s=3.0) {} Sb (ro='text') {s{"m/s"}} )"},
        // Braced sides are the terms, as the writer sets them.
        {R"({a}/{b}\quad c)",
         R"({a}/{b}\quad c)",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"a"}} } Gr (t='dnom') { Bg {} Sb {s{"b"}} } } Sp )"
         R"((s=18.0) {} Sb {s{"c"}} )"},
        {R"({A = B}/{C})",
         R"({A = B}/{C})",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"A"}} Sb (ro='rltn') {s{"="}} Sb {s{"B"}} } Gr )"
         R"((t='dnom') { Bg {} Sb {s{"C"}} } } )"},
        {R"({a+b}/c)",
         R"({a + b}/{c})",
         R"(Fr (t='horz') { Gr (t='numr') { Bg {} Sb {s{"a"}} Sb (ro='oper') {s{"+"}} Sb {s{"b"}} } Gr )"
         R"((t='dnom') { Bg {} Sb {s{"c"}} } } )"},
};

// A formula pasted into a document: the document's LaTeX, the run the caret goes to (at its start),
// the pasted text, and the main group's content and the LaTeX written after the paste.
struct PastedIntoCase
{
    // LaTeX pasted first to build the document the second paste goes into.
    const char *document;
    // Whole text of the run whose start receives the caret; `FindRun` matches it exactly, so it
    // must be a run of its own in the pasted document.
    const char *run;
    // Text parsed at the caret with `ParseInBatch`, not pasted as a new document.
    const char *pasted;
    // LaTeX expected from `WriteDocumentLatex` after the insertion; it is also compiled by the
    // pdflatex test.
    const char *written;
    // Compact content of the main group after the insertion, without the main group's head and
    // without the two characters the test strips from the end.
    const char *content;
};

// The cases trace how a stray closer is kept. For example, `+ y) + z` pasted before `x` in `\left(
// x \right) = 1` turns its `)` into an upright symbol, written `\mathrm{)}`, so the document's
// bracket still holds everything up to its own closer. Its last text merges with the run after the
// caret, giving the run `zx`.
const PastedIntoCase kPastedInto[] = {
        // A closer closes only what the paste opened; the document's own bracket keeps its content.
        {R"(\left( x \right) = 1)", "x", R"(+ y) + z)",
         R"(( + y\mathrm{)} + zx) = 1)",
         R"x(Br { Gr (ba='mddl') { Bg {} Sb (ro='oper') {s{"+"}} Sb {s{"y"}} Sb (st='uprt') {s{")"}} Sb )x"
         R"((ro='oper') {s{"+"}} Sb {s{"zx"}} } } Sb (ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"1"}} )"},
        {R"(f\left( x \right))", "x", R"(g(x)) + )",
         R"(f(g(x)\mathrm{)} + x))",
         R"(Sb {s{"f"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"g"}} Br { Gr (ba='mddl') { Bg {} Sb {s{"x"}} } } )"
         R"x(Sb (st='uprt') {s{")"}} Sb (ro='oper') {s{"+"}} Sb {s{"x"}} } } )x"},
        {R"(\left( x \right))", "x", R"((a+b) c) + )",
         R"(((a + b)c\mathrm{)} + x))",
         R"(Br { Gr (ba='mddl') { Bg {} Br { Gr (ba='mddl') { Bg {} Sb {s{"a"}} Sb (ro='oper') {s{"+"}} Sb )"
         R"x({s{"b"}} } } Sb {s{"c"}} Sb (st='uprt') {s{")"}} Sb (ro='oper') {s{"+"}} Sb {s{"x"}} } } )x"},
        {R"(|x| = 1)", "x", R"(y|)",
         R"(\left|y|x\right| = 1)",
         R"(Br { u32{0x7C,0x7C} Gr (ba='mddl') { Bg {} Sb {s{"y"}} Sb (st='sym1') {s{"|"}} Sb {s{"x"}} } } Sb )"
         R"((ro='rltn') {s{"="}} Sb (ro='nmbr') {s{"1"}} )"},
        {R"(\left\{ x \right\})", "x", R"(a \right\} b)",
         R"(\{a\mathrm{\}}bx\})",
         R"(Br { u32{0x7B,0x7D} Gr (ba='mddl') { Bg {} Sb {s{"a"}} Sb (st='uprt') {s{"}"}} Sb {s{"bx"}} } } )"},
};

// The document's first run whose text is the one given; null without one.
SymbolRunNode *FindRun(Editor *editor, const char *text)
{
    // The search walks down from the root, so runs in every group, bracket and script are reached.
    KettricStructure *root = editor->document.GetRootStructure();
    // `GetNextTreeNode` on the root gives each node in turn and null past the last, which ends the
    // loop. A match therefore returns the earliest run in that walk, even when several runs share
    // the text.
    for (TreeBase *node = root; node != nullptr; node = root->GetNextTreeNode(node))
    {
        // Nodes that are not symbol runs fail the cast and are skipped.
        auto *run = dynamic_cast<SymbolRunNode *>(node);
        // The comparison is on the whole text: searching for `x` does not find a run `zx` or `xy`.
        if (run != nullptr && std::string(run->text.GetText()) == text) return run;
    }
    return nullptr;
}

// The table is only read, so adding a formula needs just one new entry, and that entry's written
// LaTeX also joins the pdflatex batch.
TEST_F(LatexBracketsSlashesTest, RealFormulasReadAsLatexMeansThem)
{
    // `ExpectLatexRoundTrip` comes from the fixture and does the paste, write and re-read checks
    // on each entry.
    for (const LatexFormulaCase &c : kFormulas) ExpectLatexRoundTrip(c);
}

// Each case pastes a document, inserts a second text inside it, then checks the content, the LaTeX
// written for it and a second round trip of that LaTeX.
TEST_F(LatexBracketsSlashesTest, ClosersPastedIntoABracketCloseOnlyWhatThePasteOpened)
{
    for (const PastedIntoCase &c : kPastedInto)
    {
        // The trace joins document and insertion with ` <- `, so a failure names both strings of
        // its case.
        SCOPED_TRACE(std::string(c.document) + " <- " + c.pasted);
        (void)Paste(c.document);
        // The run is searched after the paste, because the paste rebuilds the nodes the run lives
        // in.
        SymbolRunNode *run = FindRun(editor, c.run);
        // A missing run stops the whole test, so the cases after it are not run.
        ASSERT_NE(run, nullptr);
        // An empty selection at offset 0 puts the caret before the run's first character, so the
        // inserted text lands ahead of the run's text.
        editor->SetSelection({run, 0}, {run, 0});
        // `ParseInBatch` inserts at the caret, which lets the pasted closers meet the document's
        // open bracket.
        ParseInBatch(c.pasted);
        // An empty string from `CheckEditorInvariants` means the tree is sound after the
        // insertion; any text it returns describes what is broken.
        EXPECT_EQ(CheckEditorInvariants(editor), "");
        std::string content = CompactDocumentText(editor);
        // `kMainGroupHead` is the prefix the compact text of the whole document starts with; the
        // table's content strings leave it out.
        const std::string head = kMainGroupHead;
        // The head is cut only if it is present, so a document text without it is compared whole
        // and fails with its full text shown.
        if (content.compare(0, head.size(), head) == 0) content = content.substr(head.size());
        // The size guard keeps `resize` from wrapping below zero on text shorter than two
        // characters.
        if (content.size() >= 2) content.resize(content.size() - 2);
        EXPECT_EQ(content, c.content);
        const std::string written = WriteDocumentLatex();
        // The written form must match the table exactly, spacing and `\mathrm` wrappers included.
        EXPECT_EQ(written, c.written);
        // Pasting the written LaTeX must rebuild the content found after the insertion, not just
        // similar content.
        EXPECT_EQ(Paste(written), c.content);
        // Writing the re-pasted document must give the same LaTeX again, so one round trip reaches
        // a fixed point.
        EXPECT_EQ(WriteDocumentLatex(), written);
    }
}

// A plain bar (|, \vert) is drawn as LaTeX draws it, an ordinary symbol with no space around it;
// \mid keeps a relation's spaces.
TEST_F(LatexBracketsSlashesTest, PlainBarsAreOrdinaryAndMidIsARelation)
{
    // Each case pairs a formula with the text of the bar run to find and whether it should carry
    // relation spacing.
    const struct
    {
        // LaTeX pasted as a new document.
        const char *latex;
        // Text of the bar's run. `\vert` gives the same `|` as a typed bar, while `\mid` gives
        // U+2223, so `FindRun` tells them apart.
        const char *bar;
        // True when both sides of the bar must get space, false when neither may.
        bool spaced;
    } cases[] = {
        {"P(A|B)", "|", false},
        {"P(A \\vert B)", "|", false},
        {"a | b + b | c", "|", false},
        {"P(A \\mid B)", "\u2223", true},
        {"\\{x \\mid x > 0\\}", "\u2223", true},
    };
    // In `a | b + b | c` the search stops at the first bar; both bars are expected to be alike.
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.latex);
        (void)Paste(c.latex);
        // The bar must be a run of its own; a bar merged into a longer run would not be found.
        const SymbolRunNode *bar = FindRun(editor, c.bar);
        ASSERT_NE(bar, nullptr);
        float before = 0.0f;
        float after = 0.0f;
        // The spacing comes from the document's design for the run's role, so it reflects the role
        // given by the parse.
        bar->GetRoleSpacing(&editor->document.design, &before, &after);
        // With these two checks together, a bar spaced on one side only fails one of them
        // whichever way `spaced` is set. For example, before 2 and after 0 fails the first check
        // when spaced, and fails the second when not spaced.
        EXPECT_EQ(before > 0.0f && after > 0.0f, c.spaced);
        EXPECT_EQ(before == 0.0f && after == 0.0f, !c.spaced);
    }
}

// Collects the written LaTeX of both tables and compiles it with pdflatex in one call.
TEST_F(LatexBracketsSlashesTest, WrittenLatexCompilesWithPdflatex)
{
    // Order matters for reporting: the formulas come first, then the pasted-into cases, so a
    // failing index at or past the formula count belongs to the second table.
    std::vector<std::string> written;
    for (const LatexFormulaCase &c : kFormulas) written.push_back(c.written);
    for (const PastedIntoCase &c : kPastedInto) written.push_back(c.written);
    // Only failures come back, keyed by the index into `written`.
    std::map<size_t, std::string> failures = CompileEachWithPdflatex(written, OutputOracleOptions());
    // An index outside `written` is reported as a failure of the batch as a whole rather than of
    // one formula.
    for (const auto &[index, error] : failures)
        ADD_FAILURE() << (index < written.size() ? written[index] : std::string("the batch")) << "\n" << error;
}

// Slashes nest their numerators without the caret going deeper: thousands of them, with or without
// braces and brackets, nest no deeper than the reader's limit, and the document stays sound.
TEST_F(LatexBracketsSlashesTest, SlashChainsObeyTheNestingLimit)
{
    // Each unit repeats 1500 times: bare numerators, braced ones, slashes before an open bracket,
    // after a closed bracket, and after an absolute value.
    for (const char *unit : {"a/", "{a}/", "a/(", "(a)/", "|a|/"})
    {
        std::string text;
        // For example, `a/` builds `a/a/…a/` of 3000 characters, and the final `b` gives the last
        // slash a denominator.
        for (int32_t i = 0; i < 1500; ++i) text += unit;
        (void)Paste(text + "b");
        // The depth is measured over every node, so one deep branch anywhere exceeds the bound.
        int32_t deepest = 0;
        KettricStructure *root = editor->document.GetRootStructure();
        // The same walk as in `FindRun` reaches each node of the tree once.
        for (TreeBase *node = root; node != nullptr; node = root->GetNextTreeNode(node))
            deepest = std::max(deepest, node->GetNodeDepth());
        // The bound adds four levels to the reader's limit, room for the fraction, group and
        // bracket nodes above the deepest term.
        EXPECT_LE(deepest, kMaxLatexNesting + 4) << unit;
        // A separate document reads the editor's text, so any malformed output shows up here
        // without depending on the editor's own state.
        EquationDocument fresh;
        // `ParseAndResolve` must return 0 for the document text of each chain.
        EXPECT_EQ(fresh.ParseAndResolve(DocumentText(editor).c_str()), 0) << unit;
    }
}


// After a relation, arrow, punctuation or wide space the scan for a bar's partner stops at the next
// bar of the same code point: it looks at no item after it, so that a row of such bars reads in
// linear time. The scan starts after an opening bar; the items it looks at are counted.
TEST_F(LatexBracketsSlashesTest, BarScanStopsAtTheFirstBarAfterASeparator)
{
    // Each case gives the text after an opening bar, the flag passed to the scan, the follower it
    // must report and how many items it looks at.
    struct ScanCase
    {
        const char *text;
        // Passed as the scan's third argument; only the comma case sets it.
        bool afterTerm;
        LatexBarFollower follower;
        // Counted items, taking each symbol, command and bar as one item. In the first case these
        // are `a`, `=`, `-` and the bar where the scan stops.
        int32_t visited;
    };
    // In the wide-space case `x`, `\quad` and the bar make 3. Without a separator, `x + y |` stops
    // at its partner after 4. In `x = y ) + | z |` the closer ends the scan after 4, before the
    // bar is reached.
    const ScanCase kCases[] = {
        // a, =, -, and the bar where it stops; the bars after it would pair among themselves.
        {"a = -| b + c + d + e + f + g + h |", false, LatexBarFollower::kUnknown, 4},
        {"x \\to +| y | z | w |", false, LatexBarFollower::kUnknown, 4},
        {"x , -| y + z + w |", true, LatexBarFollower::kUnknown, 4},
        {"x \\quad | y + z |", false, LatexBarFollower::kUnknown, 3},
        // Without a separator the partner ends the scan.
        {"x + y | + z + w", false, LatexBarFollower::kPartner, 4},
        // After a separator a closer that ends the level is still found.
        {"x = y ) + | z |", false, LatexBarFollower::kCloser, 4},
    };
    for (const ScanCase &scan : kCases)
    {
        // The closer the scan reports is received here but not checked; only the follower kind and
        // the count are.
        uint32_t closer = 0;
        int32_t visited = 0;
        // `|` as the code point tells the scan which bars count as the same kind.
        EXPECT_EQ(FindLatexBarFollower(scan.text, '|', scan.afterTerm, &closer, &visited), scan.follower) << scan.text;
        // Comparing the count proves the scan stops early. A scan that read on past the stopping
        // bar would count every item up to the end of the text.
        EXPECT_EQ(visited, scan.visited) << scan.text;
    }
}

}  // namespace
}  // namespace oq::test
