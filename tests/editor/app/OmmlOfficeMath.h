/*
 * Builds Office Math test data from OMML markup. ReadOmmlZones runs expat over the bytes, and its
 * three callbacks share one OmmlParse holding a stack of open elements while they build a tree of
 * OmmlElement that keeps only element names, m:val attributes and m:t text. OmmlCollectZones then
 * walks that tree for m:oMath elements. OmmlArgument and OmmlFunction recurse into each one,
 * turning known elements into function data keyed by the object model's numeric codes. The
 * callbacks rely on the root already being on the stack before parsing starts, which ReadOmmlZones
 * arranges.
 */
#pragma once

// Office Math zones read from OMML (the m: elements of Office Open XML math) with expat, mapped one
// to one onto the function types as Word's object model reports them: a zone inside m:oMathPara is
// display (Type 0), a bare m:oMath inline (Type 1); an absent property takes the schema's default.
// The result is served by the plain-data fakes of OfficeMathFakes.h.
#include "editor/app/OfficeMathFakes.h"

#include <expat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace oq::test {

// One element of the read document.
struct OmmlElement
{
    // The qualified name as written, prefix included, e.g. "m:r".
    std::string name;
    std::string value;  // the m:val attribute
    // Tells m:val="" apart from no m:val at all; OmmlValue relies on this.
    bool hasValue = false;
    std::string text;   // character data (m:t)
    std::vector<std::unique_ptr<OmmlElement>> children;

    // Only the first direct child with that name is returned; grandchildren are not searched and
    // later duplicates are ignored.
    const OmmlElement *Find(const char *child) const
    {
        for (const auto &element : children)
        {
            if (element->name == child) return element.get();
        }
        return nullptr;
    }
};

// Documents nested deeper than this are refused (the reader and the tree stay shallow).
inline constexpr int32_t kMaxOmmlDepth = 512;

struct OmmlParse
{
    // Holds the whole tree; its name stays empty and it never becomes a zone itself.
    OmmlElement root;
    // Elements not yet closed, with the root at the bottom; the pointers point into root's tree.
    std::vector<OmmlElement *> open;
    // Once set, every callback does nothing and ReadOmmlZones reports failure.
    bool tooDeep = false;
};

inline void OmmlStart(void *data, const char *name, const char **attributes)
{
    auto *parse = static_cast<OmmlParse *>(data);
    // The stack holds the root plus the open elements, so at most 511 nested elements are accepted
    // before this trips.
    if (int32_t(parse->open.size()) >= kMaxOmmlDepth)
    {
        parse->tooDeep = true;
        return;
    }
    auto element = std::make_unique<OmmlElement>();
    element->name = name;
    // expat passes attributes as name and value pairs, ending with a null name.
    for (const char **a = attributes; a[0] != nullptr; a += 2)
    {
        if (std::strcmp(a[0], "m:val") == 0)
        {
            element->value = a[1];
            element->hasValue = true;
        }
    }
    // The pointer stays valid after the move, since the element stays where it is when the
    // unique_ptr moves into the vector.
    OmmlElement *raw = element.get();
    parse->open.back()->children.push_back(std::move(element));
    parse->open.push_back(raw);
}

inline void OmmlEnd(void *data, const char *)
{
    auto *parse = static_cast<OmmlParse *>(data);
    // After a refusal the stack no longer matches the document, so it is left alone.
    if (parse->tooDeep) return;
    // Keeps the root on the stack, so OmmlStart and OmmlText can always use open.back().
    if (parse->open.size() > 1) parse->open.pop_back();
}

inline void OmmlText(void *data, const char *text, int length)
{
    auto *parse = static_cast<OmmlParse *>(data);
    // expat may deliver one run of text over several calls, so the pieces are appended; text
    // outside an m:t, such as whitespace between elements, is dropped.
    if (!parse->tooDeep && parse->open.back()->name == "m:t") parse->open.back()->text.append(text, size_t(length));
}

// UTF-8 to UTF-16 units (invalid bytes are not expected: expat checked them).
inline std::u16string OmmlUtf16(const std::string &text)
{
    std::u16string units;
    for (size_t i = 0; i < text.size();)
    {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length and its payload bits: C3 A9 has length 2, takes
        // 0x03 from the lead, then 0x03 << 6 | 0x29 = 0xE9.
        int32_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        // Stops at the end of the text, so a truncated sequence cannot read past it.
        for (int32_t k = 1; k < length && i + size_t(k) < text.size(); ++k)
            point = point << 6 | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        i += size_t(length);
        // Points above 0xFFFF become a surrogate pair: 0x10437 gives 0xD800 + 1 = 0xD801 and
        // 0xDC00 + 0x37 = 0xDC37.
        if (point >= 0x10000)
        {
            units.push_back(char16_t(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(char16_t(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(char16_t(point));
    }
    return units;
}

// An on/off property: absent gives the default; present without a value, or with one other than
// "off", "0" or "false", is on.
inline bool OmmlFlag(const OmmlElement *properties, const char *name, bool fallback = false)
{
    const OmmlElement *element = properties != nullptr ? properties->Find(name) : nullptr;
    if (element == nullptr) return fallback;
    // <m:lit/> gives true and m:val="off" gives false; the comparison is case-sensitive, so "Off"
    // reads as on.
    return !(element->value == "off" || element->value == "0" || element->value == "false");
}

// The m:val of the first child with that name, or null when that child or its m:val is missing;
// properties may itself be null when the properties element is absent.
inline const std::string *OmmlValue(const OmmlElement *properties, const char *name)
{
    const OmmlElement *element = properties != nullptr ? properties->Find(name) : nullptr;
    return element != nullptr && element->hasValue ? &element->value : nullptr;
}

// A character property: its first UTF-16 unit, the default when absent; false for an empty value.
inline bool OmmlCharacter(const OmmlElement *properties, const char *name, char16_t fallback, char16_t *unit)
{
    const std::string *value = OmmlValue(properties, name);
    if (value == nullptr)
    {
        *unit = fallback;
        return true;
    }
    std::u16string units = OmmlUtf16(*value);
    // When this returns false, the callers leave the character unset.
    if (units.empty()) return false;
    *unit = units[0];
    return true;
}

// Declared ahead because OmmlFunction and OmmlArgument recurse into each other through
// OmmlSetArgument and OmmlList.
inline MathData OmmlArgument(const OmmlElement *element);

inline void OmmlSetArgument(FakeMathFunctionData *function, uint32_t name, const OmmlElement *element,
                            const char *child)
{
    const OmmlElement *found = element->Find(child);
    // A missing child leaves the name out of arguments, so GetArgument on the fake fails for it.
    if (found != nullptr) function->arguments[name] = OmmlArgument(found);
}

inline std::vector<MathData> OmmlList(const OmmlElement *element, const char *child)
{
    std::vector<MathData> list;
    for (const auto &part : element->children)
    {
        // Keeps every matching direct child in document order, such as the m:e parts of a
        // delimiter or of one matrix row.
        if (part->name == child) list.push_back(OmmlArgument(part.get()));
    }
    return list;
}

// One function element, or null for elements that are none.
inline FunctionData OmmlFunction(const OmmlElement *element)
{
    const std::string &name = element->name;
    // Created up front; for elements that are not functions it is dropped by returning null.
    auto function = std::make_shared<FakeMathFunctionData>();
    auto base = [&] { OmmlSetArgument(function.get(), kMathArgumentBase, element, "m:e"); };
    auto scripts = [&] {
        OmmlSetArgument(function.get(), kMathArgumentSub, element, "m:sub");
        OmmlSetArgument(function.get(), kMathArgumentSup, element, "m:sup");
    };
    if (name == "m:r")
    {
        const OmmlElement *properties = element->Find("m:rPr");
        // m:lit is tested first, so a run marked both literal and normal is reported as literal.
        function->type = OmmlFlag(properties, "m:lit") ? kMathLiteralText
                         : OmmlFlag(properties, "m:nor") ? kMathNormalText
                                                         : kMathText;
        std::string text;
        for (const auto &part : element->children)
        {
            // All m:t children are joined, so a run split over several m:t pieces gives one text.
            if (part->name == "m:t") text += part->text;
        }
        function->text = OmmlUtf16(text);
    }
    else if (name == "m:acc")
    {
        function->type = kMathAccent;
        char16_t unit = 0;
        // Without m:chr the default unit 0x0302 is stored; an empty m:chr stores none.
        if (OmmlCharacter(element->Find("m:accPr"), "m:chr", 0x0302, &unit)) function->characters[kMathCharacter] = unit;
        base();
    }
    else if (name == "m:bar")
    {
        function->type = kMathBar;
        const std::string *position = OmmlValue(element->Find("m:barPr"), "m:pos");
        // Only m:pos="top" sets the flag; an absent or any other value gives false.
        function->flags[kMathFlagBarTop] = position != nullptr && *position == "top";
        base();
    }
    else if (name == "m:box")
    {
        function->type = kMathBox;
        base();
    }
    else if (name == "m:borderBox")
    {
        function->type = kMathBorderBox;
        const OmmlElement *p = element->Find("m:borderBoxPr");
        // All eight flags are always stored, defaulting to false, so a lookup of any of them
        // succeeds.
        function->flags = {{kMathFlagStrikeH, OmmlFlag(p, "m:strikeH")},   {kMathFlagStrikeV, OmmlFlag(p, "m:strikeV")},
                           {kMathFlagStrikeBltr, OmmlFlag(p, "m:strikeBLTR")}, {kMathFlagStrikeTlbr, OmmlFlag(p, "m:strikeTLBR")},
                           {kMathFlagHideTop, OmmlFlag(p, "m:hideTop")},   {kMathFlagHideBottom, OmmlFlag(p, "m:hideBot")},
                           {kMathFlagHideRight, OmmlFlag(p, "m:hideRight")}, {kMathFlagHideLeft, OmmlFlag(p, "m:hideLeft")}};
        base();
    }
    else if (name == "m:d")
    {
        function->type = kMathDelimiter;
        const OmmlElement *p = element->Find("m:dPr");
        char16_t unit = 0;
        // One unit variable serves all three characters; each is stored only when its lookup
        // succeeds.
        bool left = OmmlCharacter(p, "m:begChr", u'(', &unit);
        if (left) function->characters[kMathBeginCharacter] = unit;
        bool right = OmmlCharacter(p, "m:endChr", u')', &unit);
        if (right) function->characters[kMathEndCharacter] = unit;
        if (OmmlCharacter(p, "m:sepChr", u'|', &unit)) function->characters[kMathSeparatorCharacter] = unit;
        // An empty m:begChr or m:endChr stores no character for that side and sets the matching
        // no-character flag instead.
        function->flags[kMathFlagNoLeftChar] = !left;
        function->flags[kMathFlagNoRightChar] = !right;
        const std::string *shape = OmmlValue(p, "m:shp");
        // Only "match" gives 1; absent or any other value gives 0.
        function->numbers[kMathShape] = shape != nullptr && *shape == "match" ? 1 : 0;
        function->list = OmmlList(element, "m:e");
    }
    else if (name == "m:eqArr")
    {
        function->type = kMathEquationArray;
        function->list = OmmlList(element, "m:e");
    }
    else if (name == "m:f")
    {
        function->type = kMathFraction;
        const std::string *type = OmmlValue(element->Find("m:fPr"), "m:type");
        // noBar, skw and lin give 1, 2 and 3; absent or any other value gives 0.
        function->numbers[kMathFractionType] = type == nullptr ? 0
                                               : *type == "noBar" ? 1
                                               : *type == "skw"   ? 2
                                               : *type == "lin"   ? 3
                                                                  : 0;
        OmmlSetArgument(function.get(), kMathArgumentNumerator, element, "m:num");
        OmmlSetArgument(function.get(), kMathArgumentDenominator, element, "m:den");
    }
    else if (name == "m:func")
    {
        function->type = kMathFunction;
        OmmlSetArgument(function.get(), kMathArgumentName, element, "m:fName");
        base();
    }
    else if (name == "m:groupChr")
    {
        function->type = kMathGroupCharacter;
        const OmmlElement *p = element->Find("m:groupChrPr");
        char16_t unit = 0;
        // The default unit 0x23DF is stored when m:chr is absent.
        if (OmmlCharacter(p, "m:chr", 0x23DF, &unit)) function->characters[kMathCharacter] = unit;
        const std::string *position = OmmlValue(p, "m:pos");
        function->flags[kMathFlagCharTop] = position != nullptr && *position == "top";
        base();
    }
    else if (name == "m:limLow" || name == "m:limUpp")
    {
        // Both limit kinds read the same m:e and m:lim children; only the type differs.
        function->type = name == "m:limLow" ? kMathLowerLimit : kMathUpperLimit;
        base();
        OmmlSetArgument(function.get(), kMathArgumentLimit, element, "m:lim");
    }
    else if (name == "m:m")
    {
        function->type = kMathMatrix;
        // Declared in the condition, so the column loop runs only when both m:mPr and m:mcs exist.
        if (const OmmlElement *columns = element->Find("m:mPr") ? element->Find("m:mPr")->Find("m:mcs") : nullptr)
        {
            for (const auto &column : columns->children)
            {
                // Every child of m:mcs is read as a column group, whatever its name.
                const OmmlElement *p = column->Find("m:mcPr");
                const std::string *count = OmmlValue(p, "m:count");
                const std::string *justify = OmmlValue(p, "m:mcJc");
                // left gives 1, right gives 2, and absent or anything else gives 0.
                int32_t alignment = justify == nullptr ? 0 : *justify == "left" ? 1 : *justify == "right" ? 2 : 0;
                // A group repeats its alignment m:count times: count 3 with right pushes 2, 2, 2.
                // A missing count means 1, and a non-numeric or negative count adds none because
                // atoi yields 0 or less.
                int32_t n = count != nullptr ? std::atoi(count->c_str()) : 1;
                // Stops at 64 entries in total, however large the counts are.
                for (int32_t k = 0; k < n && function->alignments.size() < 64; ++k) function->alignments.push_back(alignment);
            }
        }
        size_t columns = 0;
        // Only m:mr children are rows, and each row's cells are its m:e children.
        for (const auto &row : element->children)
        {
            if (row->name != "m:mr") continue;
            function->cells.push_back(OmmlList(row.get(), "m:e"));
            // The column count is the widest row: rows of 2 and 3 cells give 3, while GetCell
            // still fails for the short row's missing cell.
            columns = std::max(columns, function->cells.back().size());
        }
        function->numbers[kMathRowCount] = int32_t(function->cells.size());
        function->numbers[kMathColumnCount] = int32_t(columns);
    }
    else if (name == "m:nary")
    {
        function->type = kMathNary;
        const OmmlElement *p = element->Find("m:naryPr");
        char16_t unit = 0;
        if (OmmlCharacter(p, "m:chr", 0x222B, &unit)) function->characters[kMathCharacter] = unit;
        const std::string *location = OmmlValue(p, "m:limLoc");
        // unit holds the m:chr unit or the 0x222B default; an empty m:chr leaves it 0, which is
        // outside the range.
        bool integral = unit >= 0x222B && unit <= 0x2233;
        // An explicit m:limLoc decides. Without one, units 0x222B through 0x2233 get sub-sup
        // placement and all others do not.
        function->flags[kMathFlagSubSupLimits] = location != nullptr ? *location == "subSup" : integral;
        function->flags[kMathFlagGrow] = OmmlFlag(p, "m:grow");
        function->flags[kMathFlagHideSub] = OmmlFlag(p, "m:subHide");
        function->flags[kMathFlagHideSup] = OmmlFlag(p, "m:supHide");
        scripts();
        base();
    }
    else if (name == "m:phant")
        function->type = kMathPhantom;
    else if (name == "m:sPre" || name == "m:sSub" || name == "m:sSubSup" || name == "m:sSup")
    {
        function->type = name == "m:sPre"   ? kMathPreScripts
                         : name == "m:sSub" ? kMathSubscript
                         : name == "m:sSup" ? kMathSuperscript
                                            : kMathSubSuperscript;
        // Any of m:sub, m:sup or m:e that is missing, such as m:sup under m:sSub, is simply left
        // out.
        scripts();
        base();
    }
    else if (name == "m:rad")
    {
        function->type = kMathRadical;
        // Without m:degHide the flag is false.
        function->flags[kMathFlagHideDegree] = OmmlFlag(element->Find("m:radPr"), "m:degHide");
        OmmlSetArgument(function.get(), kMathArgumentDegree, element, "m:deg");
        base();
    }
    else
        return nullptr;
    return function;
}

inline MathData OmmlArgument(const OmmlElement *element)
{
    auto math = std::make_shared<FakeMathData>();
    for (const auto &child : element->children)
    {
        // Children that are not functions are skipped, so an argument holding only properties has
        // no functions.
        if (FunctionData function = OmmlFunction(child.get())) math->functions.push_back(function);
    }
    return math;
}

// display is inherited: once an m:oMathPara ancestor has been passed, every m:oMath beneath it is
// display.
inline void OmmlCollectZones(const OmmlElement *element, bool display, std::vector<MathData> *zones)
{
    for (const auto &child : element->children)
    {
        // An m:oMath is not searched further, so its content appears only as that zone's
        // functions.
        if (child->name == "m:oMath")
        {
            MathData zone = OmmlArgument(child.get());
            zone->type = display ? 0 : 1;
            zones->push_back(zone);
        }
        else
            OmmlCollectZones(child.get(), display || child->name == "m:oMathPara", zones);
    }
}

// The zones of an OMML text, in document order; false when it is no well-formed XML or too deep.
inline bool ReadOmmlZones(const char *bytes, size_t size, std::vector<MathData> *zones)
{
    OmmlParse parse;
    // OmmlStart appends to open.back(), so the root must be on the stack before any element
    // arrives.
    parse.open.push_back(&parse.root);
    // Created without namespace processing, so names keep their prefix as written and only an m:
    // prefix matches the comparisons below.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, OmmlStart, OmmlEnd);
    XML_SetCharacterDataHandler(parser, OmmlText);
    // The whole input is passed in one final call.
    bool ok = XML_Parse(parser, bytes, int(size), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // On failure zones is left untouched; on success new zones are appended after any it already
    // held.
    if (!ok || parse.tooDeep) return false;
    // The root is not an m:oMath, so collection starts with its children, outside any display
    // paragraph.
    OmmlCollectZones(&parse.root, false, zones);
    return true;
}

}  // namespace oq::test
