#pragma once

// The interface language numbers that the plug-ins store and show: the
// toolkit's language identifiers in its 3.0 numbering (0 default, 1 unknown,
// 58 English, ...), which later toolkit versions renumber. Every language
// number kept in preference files, in the frame's language field and in its
// messages is of this numbering; the toolkit's own identifiers are met only
// when the toolkit is called.

class WxLanguage30 {
public:
    static constexpr int kDefault = 0;
    static constexpr int kUnknown = 1;
    static constexpr int kFirstReal = 2;
    static constexpr int kEnglish = 58;

    // Languages of the older numbering (0 to Count() - 1).
    static int Count();
    // The toolkit's identifier of an older number; the toolkit's "unknown"
    // outside the table.
    static int ToToolkit(int language);
    // The older number of a toolkit identifier; a language the older table
    // lacks maps by its canonical name or its language part, else unknown.
    static int FromToolkit(int language);
};
