// The measured-data families of the record stage: the depth texts X12.TXT, the penetration records
// X5.txt (with the headers X5.hed / X5.hd2) and the joined values R41.txt.
#pragma once

#include "common/context.hpp"

namespace k5vx {

// N12.TXT -> N12.TMP (RewriteDepthTexts) -> X12.TXT (byte copy). Nothing happens when N12.TXT is
// missing or empty; an empty N12.TXT is deleted.
void ConvertX12(ConversionContext& ctx);

// N5.TXT -> X5.txt: the blow count converted to a penetration of 30, the other values carried over.
// When N5.TXT held records, N5.hed and N5.hd2 are copied byte for byte to X5.hed and X5.hd2 if they
// hold data.
void ConvertX5(ConversionContext& ctx);

// G41.TXT -> R41.txt, joined line by line with the companions G41A.txt (columns 8 to 11) and
// G41B.txt (columns 6 and 7). An empty companion is deleted and gives blank columns; a companion
// with fewer lines than G41.TXT has records stops the run (DataError naming it and the record).
void ConvertR41(ConversionContext& ctx);

// The converted count of a penetration record: b blows over p (0 means "already 30"); otherwise
// 30 / p * b in double precision, truncated toward zero.
double ConvertedBlowCount(double blows, double penetration);

}  // namespace k5vx
