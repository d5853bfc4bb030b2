// The Kettric parser: structures, names, array sizes, property lists and bodies, without recursion.
#include "kettric/ByteBlock.h"
#include "kettric/KettricDocument.h"
#include "kettric/KettricCharClass.h"
#include "kettric/KettricPrimitive.h"
#include "kettric/StructureReference.h"

namespace oq {

namespace {

// Type of the placeholder that stands for an unknown structure until its closing brace.
constexpr uint32_t kUnknownStructureType = '!UNK';

// Reads a known property's value of the given type into its storage; kResultPropertyType for another type.
[[nodiscard]] KettricResult ReadPropertyValue(const char **text, const char *end, KettricDataType type, void *storage)
{
    // Each of the 16 data types picks its reader; storage must point to a value of the type that
    // CheckPropertyLiteral reported, since it is cast here without a check.
    switch (type)
    {
    case 'BOOL': return ReadKettricBool(text, static_cast<bool *>(storage));
    case 'INT8': return ReadKettricInt8(text, static_cast<int8_t *>(storage));
    case 'IN16': return ReadKettricInt16(text, static_cast<int16_t *>(storage));
    case 'IN32': return ReadKettricInt32(text, static_cast<int32_t *>(storage));
    case 'IN64': return ReadKettricInt64(text, static_cast<int64_t *>(storage));
    case 'UIN8': return ReadKettricUInt8(text, static_cast<uint8_t *>(storage));
    case 'UI16': return ReadKettricUInt16(text, static_cast<uint16_t *>(storage));
    case 'UI32': return ReadKettricUInt32(text, static_cast<uint32_t *>(storage));
    case 'UI64': return ReadKettricUInt64(text, static_cast<uint64_t *>(storage));
    case 'HALF': return ReadKettricHalf(text, static_cast<uint16_t *>(storage));
    case 'FLOT': return ReadKettricFloat(text, static_cast<float *>(storage));
    case 'DOUB': return ReadKettricDouble(text, static_cast<double *>(storage));
    case 'STRG': return ReadKettricString(text, static_cast<TextString *>(storage), end);
    case 'RFNC': return ReadKettricReference(text, static_cast<StructureReference *>(storage));
    case 'TYPE': return ReadKettricType(text, static_cast<uint32_t *>(storage));
    case 'BS64': return ReadKettricBase64(text, static_cast<ByteBlock *>(storage));
    default: return kResultPropertyType;
    }
}

// Skips the value of an unknown property with the first reader that takes it. The double reader
// comes first so that fractions and exponents are skipped whole.
[[nodiscard]] KettricResult SkipUnknownValue(const char **text)
{
    if (ReadKettricDouble(text, nullptr) == 0) return 0;
    if (ReadKettricBool(text, nullptr) == 0) return 0;
    if (ReadKettricString(text, nullptr) == 0) return 0;
    if (ReadKettricReference(text, nullptr) == 0) return 0;
    if (ReadKettricType(text, nullptr) == 0) return 0;
    if (ReadKettricUInt64(text, nullptr) == 0) return 0;
    if (ReadKettricBase64(text, nullptr) == 0) return 0;
    // A value that no reader accepts ends the property list with this code.
    return kResultPropertySyntax;
}

// The array size "[n]" and the state flag "*" of a data list; the cursor stands on "[".
[[nodiscard]] KettricResult ParseArraySize(const char **text, KettricPrimitive *primitive)
{
    const char *p = SkipKettricSpace(*text + 1);
    *text = p;
    // Only "-" is rejected here: ReadKettricSign also consumes a "+", so "[+3]" is read as size 3.
    if (ReadKettricSign(text))
        return kResultArraySize;
    p = *text;
    int32_t length = 0;
    uint64_t size = 0;
    KettricResult result = ParseKettricIntegerLiteral(p, &length, &size);
    if (result != 0) return result;
    // Sizes 1 through 256 are allowed, so "[0]" and "[300]" both fail with kResultArraySize.
    if (size == 0 || size > 256) return kResultArraySize;
    p = SkipKettricSpace(p + length);
    *text = p;
    if (*p != ']') return kResultArraySizeSyntax;
    p = SkipKettricSpace(p + 1);
    primitive->SetArraySize(int32_t(size));
    // Example: "[ 3 ] * {" gives array size 3 and the state flag, and leaves the cursor on "{".
    if (*p == '*')
    {
        p = SkipKettricSpace(p + 1);
        primitive->SetStateFlag(true);
    }
    *text = p;
    return 0;
}

// CreatePrimitiveStructure for the identifier of the given length at text, without making a string
// of it: a type keyword read there must end where the identifier ends.
KettricPrimitive *CreatePrimitiveFromText(const char *text, int32_t length)
{
    int32_t keywordLength = 0;
    KettricDataType type = 0;
    // If the keyword matched only a prefix of the identifier (keyword length 5, identifier length
    // 6), the identifier is not a primitive type, and null lets MakeStructure try it.
    if (ParseKettricDataType(text, &keywordLength, &type) != 0 || keywordLength != length) return nullptr;
    return CreatePrimitiveOfType(type);
}

// Deletes the structure that stands directly under the super structure on the way up from the
// innermost structure being parsed, with everything parsed into it.
void DeleteUnfinishedStructure(KettricStructure *innermost, KettricStructure *superStructure)
{
    // A null structure or the list owner itself means the failure happened between structures of
    // the owner's list, so there is nothing to delete.
    if (innermost == nullptr || innermost == superStructure) return;
    KettricStructure *structure = innermost;
    while (structure->GetSuperStructure() != superStructure) structure = structure->GetSuperStructure();
    delete structure;
}

}  // namespace

KettricResult ParsePropertyList(KettricDocument *document, const char **text, KettricStructure *structure,
                                const char *end)
{
    const char *p = *text;
    KettricResult result = 0;
    for (;;)
    {
        int32_t length = 0;
        // A missing identifier ends the list with its code; an empty "()" is handled by the
        // caller, which never calls this for it.
        result = ParseKettricIdentifier(p, &length);
        if (result != 0) break;
        const TextString identifier = TextString::FromBytes(p, length);
        p = SkipKettricSpace(p + length);

        KettricDataType type = 0;
        void *storage = nullptr;
        // The value text is passed ahead so that the structure can inspect it; it is null when
        // there is no "=".
        const char *literal = (*p == '=') ? SkipKettricSpace(p + 1) : nullptr;
        if (structure->CheckPropertyLiteral(document, identifier, &type, &storage, literal))
        {
            // A known bool property written without "=" is set to true, so "(flag)" stores true.
            if (type == 'BOOL' && *p != '=')
            {
                *static_cast<bool *>(storage) = true;
            }
            else
            {
                if (*p != '=')
                {
                    result = kResultPropertySyntax;
                    break;
                }
                p = SkipKettricSpace(p + 1);
                result = ReadPropertyValue(&p, end, type, storage);
                if (result != 0) break;
            }
        }
        else if (*p == '=')
        {
            // An unknown property's value is checked and skipped; an unknown property without "="
            // is accepted with nothing to skip.
            p = SkipKettricSpace(p + 1);
            result = SkipUnknownValue(&p);
            if (result != 0) break;
        }

        // A comma continues the list; anything else ends it, and the caller checks for ")".
        if (*p != ',') break;
        p = SkipKettricSpace(p + 1);
    }
    *text = p;
    // The cursor is left where parsing stopped even on failure, so the error line points there.
    return result;
}

KettricResult ParseStructureList(KettricDocument *document, const char *textStart, const char *textEnd,
                                 const char **text, KettricStructure *superStructure)
{
    const char *p = *text;
    int32_t length = 0;
    KettricResult result = ParseKettricIdentifier(p, &length);
    if (result != 0) return result;

    // The innermost structure being parsed (or the list owner between two structures).
    KettricStructure *super = superStructure;
    KettricStructure *structure = nullptr;
    // Depth counts from the owner's own node depth, so kKettricMaxNestingDepth limits absolute
    // depth in the tree, not depth within this call.
    int32_t depth = superStructure->GetNodeDepth() + 1;

    // Nesting is handled without recursion: descending sets super to the new structure, and
    // closing a body walks back up through GetSuperStructure.
    for (;;)
    {
        // The cursor stands on the identifier of a new structure in super's list.
        if (depth > kKettricMaxNestingDepth)
        {
            result = kResultSyntax;
            // The failure lies in super's list, so cleanup starts from super rather than from a
            // structure that was not created.
            structure = super;
            break;
        }
        if (document->ShouldStop())
        {
            result = kResultParseStopped;
            structure = super;
            break;
        }
        // The lookup order is primitive type keyword, then the document's MakeStructure, then a
        // placeholder of kUnknownStructureType.
        KettricPrimitive *primitive = CreatePrimitiveFromText(p, length);
        structure = primitive;
        if (structure == nullptr) structure = document->MakeStructure(TextString::FromBytes(p, length));
        if (structure == nullptr) structure = new KettricStructure(kUnknownStructureType);
        bool placeholder = structure->GetStructureType() == kUnknownStructureType;

        // ParseAndResolve turns this offset into the error line of a failing structure; ParseTree
        // caps the text length at INT32_MAX, so the offset fits.
        structure->SetTextOffset(int32_t(p - textStart));
        // The structure is appended before its body is read so that, on failure,
        // DeleteUnfinishedStructure finds it under super.
        super->AppendSubnode(structure);
        p = SkipKettricSpace(p + length);

        if (primitive != nullptr && *p == '[')
        {
            result = ParseArraySize(&p, primitive);
            if (result != 0) break;
        }
        // Placeholders are not checked; for the document root, CheckSubstructure asks the
        // document's CheckTopLevel.
        if (!placeholder && !super->CheckSubstructure(document, structure))
        {
            result = kResultInvalidStructure;
            break;
        }

        // "$" enters the name in the document's global map and "%" in super's local map; a name
        // already present fails with kResultStructureNameExists.
        if (*p == '$' || *p == '%')
        {
            bool global = (*p == '$');
            ++p;
            result = ParseKettricIdentifier(p, &length);
            if (result != 0) break;
            structure->SetStructureName(p, length, global);
            Map *map = global ? document->GetGlobalNameMap() : super->GetLocalNameMap();
            if (!structure->EnterNameMap(map))
            {
                result = kResultStructureNameExists;
                break;
            }
            p = SkipKettricSpace(p + length);
        }

        // Only non-primitive structures take a property list; a primitive followed by "(" fails
        // below, because "{" is required.
        if (primitive == nullptr && *p == '(')
        {
            p = SkipKettricSpace(p + 1);
            if (*p != ')')
            {
                result = ParsePropertyList(document, &p, structure, textEnd);
                if (result != 0) break;
                if (*p != ')')
                {
                    result = kResultPropertySyntax;
                    break;
                }
            }
            p = SkipKettricSpace(p + 1);
        }

        if (*p != '{')
        {
            result = kResultSyntax;
            break;
        }
        p = SkipKettricSpace(p + 1);
        if (*p != '}')
        {
            // The body is a structure list: continue restarts the loop with p on the first
            // identifier and length already set.
            if (primitive == nullptr)
            {
                // Descend: the body is a list of structures.
                result = ParseKettricIdentifier(p, &length);
                if (result != 0) break;
                super = structure;
                ++depth;
                continue;
            }
            result = primitive->ReadDataList(&p, textEnd);
            if (result != 0) break;
            if (*p != '}')
            {
                result = kResultSyntax;
                break;
            }
        }
        p = SkipKettricSpace(p + 1);

        // The structure is complete; close the bodies that end here.
        for (;;)
        {
            // A placeholder is deleted once its body closes, so unknown structures are
            // syntax-checked but not kept; this also runs for a placeholder super reached at 900.
            if (structure->GetStructureType() == kUnknownStructureType)
            {
                delete structure;
            }
            // Anything other than "}" or the NUL means another structure follows in the same list.
            if (*p != 0 && *p != '}') break;
            // At the owner's level, "}" or the NUL ends the list successfully; ParseTree rejects a
            // "}" left at the top level.
            if (super == superStructure)
            {
                *text = p;
                return 0;
            }
            // A NUL while a body is still open is a syntax error.
            if (*p != '}')
            {
                result = kResultSyntax;
                break;
            }
            // Example: in "a { b { c {} } } d {}", the "}" after c closes b, the next closes a,
            // and the loop stops at "d", which 909 then reads.
            p = SkipKettricSpace(p + 1);
            structure = super;
            super = super->GetSuperStructure();
            --depth;
        }
        if (result != 0)
        {
            structure = super;
            break;
        }
        result = ParseKettricIdentifier(p, &length);
        if (result != 0)
        {
            structure = super;
            break;
        }
    }

    // Only the owner's child that holds the failure is deleted; siblings completed earlier stay in
    // the tree.
    DeleteUnfinishedStructure(structure, superStructure);
    *text = p;
    return result;
}

}  // namespace oq
