#pragma once

#include <QString>

// The government pharmacy programme's voucher of the sale: the programme's exchange writes it,
// one printed line per file line, and the sale's printing prints it; the fiscal coupon deletes it
// once printed. It lies in the program's data folder.
QString ArquivoComprovanteFP();
