/*
 * Builds the PostScript text that makes a job's spot colours draw with given inks: first a
 * dictionary of inks written for this call, then fixed procedures that wrap the colour operators.
 * When a job sets a Separation or DeviceN space, `respace` has `use` check its names; if they
 * qualify, `tint` builds a new tint transform from the inks, and otherwise the space stays as it
 * was. The dictionary has to come first, because the procedures are stored in it and //qelSpotDict
 * is looked up while the text is being read.
 */
#include "PsSpotPrologue.h"

#include "NString.h"

#include <cstdio>

namespace {

// Two digits a byte, so brackets, spaces or slashes in a name cannot end the token: "Gold" gives
// <476F6C64> cvn.
std::string hexName(const std::string& name)
{
    std::string text = "<";
    char digits[4];
    // Taken as unsigned, a byte above 127 prints as two digits instead of a sign-extended eight.
    for (unsigned char c : name) {
        std::snprintf(digits, sizeof(digits), "%02X", c);
        text += digits;
    }
    return text + "> cvn";
}

std::string numbers(const std::vector<double>& values)
{
    // With points whatever the process's locale: Ghostscript reads them.
    std::string text = "[";
    for (double v : values)
        text += " " + NString::StringWithDouble(v, 6);
    return text + " ]";
}

// The procedures over the dictionary qelSpotDict (spots: the settings'
// spots; inks: every colorant known, with its ink; device, white, m: the
// device space, its no-ink values and its channel count).
constexpr const char* kProcedures = R"(qelSpotDict begin
/arr { type dup /arraytype eq exch /packedarraytype eq or } bind def
/use { true false 3 -1 roll
  { dup inks exch known { spots exch known or } { pop exch pop false exch } ifelse } forall
  and } bind def
/tint { /names exch def /n names length def
  [ 0 1 m 1 sub { /c exch def
      0
      0 1 n 1 sub { /i exch def
        n 1 sub i sub c add 1 add /index load
        inks names i get get c get /mul load /add load
      } for
      /dup load 1 /gt load [ /pop load 1 ] cvx /if load
      white c get 0.5 gt { 1 /exch load /sub load } if
    } for
    n m add m /roll load
    n { /pop load } repeat
  ] cvx } bind def
/respace { dup arr {
    dup length 2 ge {
      dup 0 get dup /Indexed eq 1 index /Pattern eq or {
        pop dup length array copy dup dup 1 get respace 1 exch put
      } {
        dup /Separation eq exch /DeviceN eq or 1 index length 4 ge and {
          dup 0 get /Separation eq { dup 1 get 1 array astore } { dup 1 get } ifelse
          dup arr { dup use } { false } ifelse
          { [ 2 index 0 get 3 index 1 get device 5 -1 roll tint ] exch pop } { pop } ifelse
        } if
      } ifelse
    } if
  } if } bind def
end
/qelRespace { //qelSpotDict begin respace end } bind def
/qelShading { dup /ColorSpace known {
    dup length dict copy dup /ColorSpace get qelRespace 1 index /ColorSpace 3 -1 roll put } if } bind def
/qelSetcolorspace /setcolorspace load def
/qelSetcolor /setcolor load def
/qelSetcustomcolor /setcustomcolor load def
/qelShfill /shfill load def
/qelMakepattern /makepattern load def
/setcolorspace { qelRespace //qelSetcolorspace } bind def
/setcustomcolor { dup //null eq { qelSetcustomcolor } {
    dup 3 1 roll qelSetcustomcolor
    dup 1 gt { pop 1 } if dup 0 lt { pop 0 } if
    currentcolorspace qelRespace //qelSetcolorspace //qelSetcolor } ifelse } bind def
/shfill { qelShading qelShfill } bind def
/makepattern { exch dup /Shading known {
    dup length dict copy dup /Shading get qelShading 1 index /Shading 3 -1 roll put } if
  exch qelMakepattern } bind def
)";

} // namespace

std::string PsSpotPrologue(const std::vector<TPdfColorant>& spots, const std::string& device,
                           const std::vector<double>& noInk)
{
    std::string own, all;
    // The generated transform reads one ink value for each of the `m` channels, so a spot with
    // another number of values has no usable entry.
    for (const TPdfColorant& spot : spots)
        if (spot.values.size() == noInk.size())
            own += hexName(spot.name) + " " + numbers(SpotInk(spot.name, spots, noInk)) + "\n";
    // The settings' spots come last: a later key wins.
    for (const char* name : {"None", "Cyan", "Magenta", "Yellow", "Black"}) {
        // A name with an empty ink stays out of `inks`, and `use` then turns down a DeviceN space
        // that contains it.
        const std::vector<double> ink = SpotInk(name, {}, noInk);
        if (!ink.empty())
            all += hexName(name) + " " + numbers(ink) + "\n";
    }
    // The spots go into both dictionaries: `inks` supplies the numbers, while `spots` shows that a
    // space has at least one of them. A space of process names alone fails that second test and is
    // left as it is.
    all += own;
    // `device` is inserted as it stands and must be a PostScript name with its slash. `white` also
    // sets the direction of a channel: inks 0.5 and 0.2 at tints 1 and 0.5 add up to 0.6, which is
    // drawn as 0.4 where the no-ink value is 1 and as 0.6 where it is 0.
    return "/qelSpotDict 16 dict def\nqelSpotDict begin\n/spots << " + own + ">> def\n/inks << " + all +
           ">> def\n" + device + " /device exch def\n/white " + numbers(noInk) + " def\n/m " +
           std::to_string(noInk.size()) + " def\nend\n" + kProcedures;
}
