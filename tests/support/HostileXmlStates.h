#pragma once

// Saved states that a damaged or crafted project file can carry, in families that grow with a
// count: the host tests load them at sizes up to megabytes, and say of each family whether it is
// a state (read and applied) or refused.

#include <functional>
#include <string>
#include <vector>

namespace hostilexml
{
inline std::string repeat (const std::string& piece, size_t count)
{
    std::string result;
    result.reserve (piece.size() * count);

    for (size_t i = 0; i < count; ++i)
        result += piece;

    return result;
}

/** The start of a state that turns Solo off: whatever follows must not have it applied. */
inline const std::string soloOff = "<state><param id=\"Solo\" val=\"0\"/>";

inline std::string insideState (const std::string& middle)
{
    return soloOff + middle + "</state>";
}

inline std::string nested (size_t depth, const std::string& inner = {})
{
    return repeat ("<a>", depth) + inner + repeat ("</a>", depth);
}

/** Hostile states, each from a family that a damaged or crafted project can carry; size is the
    number of repeats of the family's piece. */
struct Family
{
    const char* name;
    std::function<std::string (size_t)> make;

    /** True when the text is a well-formed state that turns Solo off; false when it must be
        refused and change nothing. */
    bool isState = false;
};

/** A start tag left open by a comment that never ends, with an attribute per repeat whose value
    opens another, and an overlong NUL (C0 80) before the comment's end. With distinctNames each
    attribute has a name of its own. */
inline std::string unterminatedCommentsInAStartTag (size_t n, bool distinctNames)
{
    auto text = soloOff + "<r <!--";

    for (size_t i = 0; i < n; ++i)
        text += (distinctNames ? "a" + std::to_string (i) : std::string ("a")) + "=\"<!--";

    return text + "\xC0\x80-->/>";
}

/** A document type declaring, with a non-ASCII look-alike of ENTITY, an entity that refers to
    itself, and a root that uses it once per repeat. */
inline std::string lookAlikeEntityDeclaration (const std::string& capitalI, size_t n)
{
    return "<!DOCTYPE state[<!ENT" + capitalI + "TY a &_a;>]>" + soloOff + repeat ("&a;", n);
}

inline const std::vector<Family>& families()
{
    static const std::vector<Family> list {
        { "NestedElements", [] (size_t n) { return insideState (nested (n)); } },
        { "NestedEmptyElements", [] (size_t n) { return insideState (nested (n, "<b/>")); } },
        { "AmpersandsInText", [] (size_t n) { return insideState (repeat ("&", n)); } },
        { "UnfinishedAmpInText", [] (size_t n) { return insideState (repeat ("&amp", n)); } },
        { "CharacterReferencesInAValue", [] (size_t n) { return "<state><param id=\"Solo\" val=\"" + repeat ("&#", n) + "\"/></state>"; } },
        // A value that is not a number reads as 0, as any such value of a saved state does.
        { "EntitiesInAValue", [] (size_t n) { return "<state><param id=\"Solo\" val=\"" + repeat ("&amp;", n) + "\"/></state>"; }, true },
        { "UnknownEntitiesInAValue", [] (size_t n) { return "<state><param id=\"Solo\" v=\"" + repeat ("&e;", n) + "\"/></state>"; } },
        { "ManyAttributes", [] (size_t n) {
              std::string attributes;
              for (size_t i = n; i > 0; --i)
                  attributes += " a" + std::to_string (i) + "=\"0\"";
              return "<state><param id=\"Solo\" val=\"0\"" + attributes + "/></state>";
          } },
        { "ManyElementNames", [] (size_t n) {
              std::string elements;
              for (size_t i = n; i > 0; --i)
                  elements += "<e" + std::to_string (i) + "/>";
              return insideState (elements);
          } },
        { "CloseTagWithoutEnd", [] (size_t n) { return "<state>" + repeat ("<a>", 100) + "</" + repeat ("x", n); } },
        { "NestingInsideAnEntity", [] (size_t n) { return insideState ("&" + nested (n) + ";"); } },
        { "AmpersandsInsideAnEntity", [] (size_t n) { return insideState ("&<a>" + repeat ("&", n) + "</a>;"); } },
        { "UnknownEntitiesWithADocumentType", [] (size_t n) {
              return "<!DOCTYPE state [" + repeat (" %p;", n) + "]>" + insideState (repeat ("&e;", n));
          } },
        { "OrdinaryParams", [] (size_t n) { return insideState (repeat ("<param id=\"Bypass\" val=\"0\"/>\r\n", n)); }, true },
        { "OverlongNulsAfterAnInstruction", [] (size_t n) { return soloOff + repeat ("<a><?\?>\xC0\x80", n); } },
        { "ThreeByteOverlongNulsAfterAnInstruction", [] (size_t n) { return soloOff + repeat ("<a><?\?>\xE0\x80\x80", n); } },
        { "FourByteOverlongNulsAfterAnInstruction", [] (size_t n) { return soloOff + repeat ("<a><?\?>\xF0\x80\x80\x80", n); } },
        { "OverlongNulAfterUnterminatedComments", [] (size_t n) { return unterminatedCommentsInAStartTag (n, false); } },
        { "OverlongNulAfterUnterminatedCommentsWithDistinctNames", [] (size_t n) { return unterminatedCommentsInAStartTag (n, true); } },
        { "SelfReferringEntityDeclaredWithADotlessI", [] (size_t n) { return lookAlikeEntityDeclaration ("\xC4\xB1", n); } },
        { "SelfReferringEntityDeclaredWithADottedCapitalI", [] (size_t n) { return lookAlikeEntityDeclaration ("\xC4\xB0", n); } },
        { "BrokenStartTags", [] (size_t n) { return insideState (repeat ("<a\"", n)); } },
    };
    return list;
}

/** A text of the family of about the given size in bytes. */
inline std::string ofSize (const Family& f, size_t bytes)
{
    const auto bytesPerRepeat = (double) f.make (1000).size() / 1000.0;
    return f.make ((size_t) ((double) bytes / bytesPerRepeat));
}
} // namespace hostilexml
