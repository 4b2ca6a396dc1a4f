// One peaking filter, two meanings of its Q. Filter files hold the textbook
// peaking biquad (the audio EQ cookbook's), whose Q sets the bandwidth
// between the points at half its gain in dB; the amplifier's band
// (designPeaking) takes its Q as the width of its poles on a boost (of its
// zeros on a cut) whatever the gain. For the same number the textbook band is
// narrower, by about A = 10^(|gain dB| / 40). Both are the same family of
// biquads, so for every frequency and gain one band Q plays a file's filter
// exactly, up to half the sample rate; these find it in closed form, both ways.
#pragma once

#include "model/filter_file.h"

namespace dsp {

// The Q of the amplifier's band with the response of the textbook peaking
// filter of this frequency, gain and Q; NaN when there is none (a value that
// is no number, Q or frequency not positive, or at or above half the sample
// rate).
double bandQOfTextbookPeaking(double hz, double gainDb, double textbookQ);
// The textbook Q with the response of the amplifier's band; NaN likewise.
double textbookQOfBandPeaking(double hz, double gainDb, double bandQ);

// Both ways, for reading and writing filter files.
inline constexpr model::PeakingQConversion kTextbookPeakingQ{bandQOfTextbookPeaking,
                                                             textbookQOfBandPeaking};

}  // namespace dsp
