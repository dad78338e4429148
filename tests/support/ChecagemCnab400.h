#pragma once

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QString>

// The structure every remittance file the tests write must have, whatever the bank: records of
// 400 printable ASCII characters each ending in CR LF, a remittance header first and a trailer
// last, details (and the extra records that may follow each) of the bank's types, the records
// numbered 1, 2, … in positions 395-400, and the details counting and summing (positions 127-139)
// to the titles the test put in.

namespace tulvar::test {

struct RemessaEsperada {
    QByteArray banco;       // "237"
    char tipoDetalhe = '1'; // "7" for Banco do Brasil
    QByteArray tiposExtras; // the types that may follow a detail ("2", "5")
    int titulos = 0;
    Decimal total;
};

// Empty when the file holds; otherwise the first problem, with the record's number.
QString ProblemaRemessaCnab400(const QByteArray& arquivo, const RemessaEsperada& e);
// The same for a file on disk.
QString ProblemaArquivoRemessa(const QString& caminho, const RemessaEsperada& e);

} // namespace tulvar::test

#define TULVAR_CHECA_REMESSA(bytes, esperada)                                                                \
    do {                                                                                                     \
        const QString problema_ = ::tulvar::test::ProblemaRemessaCnab400((bytes), (esperada));               \
        QVERIFY2(problema_.isEmpty(), qPrintable(problema_));                                                \
    } while (false)
