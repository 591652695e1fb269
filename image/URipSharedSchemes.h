// The release of the class-wide print-scheme state that the scheme lists
// share between their instances: the two generic schemes, the local
// schemes and the folder, freed and forgotten when the last instance goes.
#pragma once

namespace URipSharedSchemes {

template <class Scheme, class Locals, class Folder>
void Release(Scheme*& genericRGB, Scheme*& genericCMYK, Locals& locals, Folder*& folder)
{
    delete genericRGB;
    delete genericCMYK;
    genericRGB = genericCMYK = nullptr;
    locals.clear();
    delete folder;
    folder = nullptr;
}

} // namespace URipSharedSchemes
