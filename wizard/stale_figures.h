// Figures the pages show that do not belong to what else they show, each
// named on one line with how to bring it up to date.
//
// Pages compute only on their own events: page 3 takes page 2's turns into
// its Np and Ns only at its first showing, and page 4 recalculates only when
// its Vac box is left, so a design changed afterwards on an earlier page, or
// on page 4 itself, leaves figures of another design on the pages (as the
// windows have always done). A build sheet says so in place of "Complete".
#pragma once

#include <string>
#include <vector>

#include "wizard/walk.h"

namespace corvane::ui {

// Page 3's turns against the turns page 2 designed: one line for Np when
// it is not page 2's Npri, one for Ns when it is not Nsec (texts that read
// as the same number are the same turns). Nothing when either page was not
// reached.
std::vector<std::string> TurnsNotPageTwos(const Design& design);

// The results `shown` holds (the windows as they stand) against those of
// `walked`, the walk of the very input texts `shown` holds: per page
// reached, one line naming the results that differ and the event of that
// page that recalculates them.
std::vector<std::string> FiguresNotOfTheirTexts(const Design& shown, const Design& walked);

}  // namespace corvane::ui
