/*
 * Keeps the colour/size rows and the lot rows that split an item's quantity within a purchase
 * entry. Both kinds work alike: a Confere function checks the typed line, a Grava function stores
 * it, and a Linhas function lists the rows with the `pk` that an Exclui function takes. Saving a
 * line that matches an existing row adds to that row instead of creating another, and the returned
 * TGravacaoLinha tells which happened. The check has to come before the save, which does not
 * repeat it.
 */
#include "stock/GradeLoteEntrada.h"

using namespace tulvar;

namespace tulvar::estoque {

namespace {

QVariant codigoOuNulo(const std::optional<qint64>& c) {
    return c ? QVariant(*c) : QVariant();
}

// Checking, searching and storing all use this form, so " ab1" and "AB1" are one lot.
QString loteDigitado(const QString& lote) {
    return lote.trimmed().toUpper();
}

} // namespace

db::Result LinhasGradeEntrada(db::Connection& c, qint64 numero, qint64 produto) {
    // Name and image come from subselects, so a row without a colour is still listed, with both
    // empty.
    return c.exec(QStringLiteral("SELECT EG.PK, EG.CODIGO_TAMANHO, EG.QTD, EG.CODIGO_COR, (SELECT NOME FROM "
                                 "CORES WHERE CODIGO = EG.CODIGO_COR) AS NOME, (SELECT IMAGEM FROM CORES "
                                 "WHERE CODIGO = EG.CODIGO_COR) AS IMAGEM FROM ENTRAD_GRADE EG WHERE "
                                 "EG.CODIGO_PRODUTO =:nCOD AND EG.NUMERO =:nN ORDER BY EG.PK"),
                  {{QStringLiteral("nCOD"), produto}, {QStringLiteral("nN"), numero}});
}

db::Result LinhasLoteEntrada(db::Connection& c, qint64 numero, qint64 produto) {
    return c.exec(QStringLiteral("SELECT *FROM ENTRAD_LOTE WHERE CODIGO_PRODUTO = :nCOD AND NUMERO =:wN "
                                 "ORDER BY PK"),
                  {{QStringLiteral("nCOD"), produto}, {QStringLiteral("wN"), numero}});
}

// Size and colour are not looked at here; a line with neither gets NadaEscolhido from
// GravaGradeEntrada.
std::optional<TRecusaLinha> ConfereGradeEntrada(const TLinhaGradeEntrada& l) {
    if (l.qtd.isZero())
        return TRecusaLinha{QStringLiteral("Quantidade não foi Informada!"), QStringLiteral("qtd")};
    return std::nullopt;
}

TGravacaoLinha GravaGradeEntrada(db::Connection& c, qint64 numero, qint64 produto,
                                 const TLinhaGradeEntrada& l) {
    if (!l.tamanho && !l.cor)
        return TGravacaoLinha::NadaEscolhido;
    // The search is narrowed only by the parts that were chosen, and the lowest `pk` wins when
    // several rows fit.
    QString filtro;
    db::Params p{{QStringLiteral("pNum"), numero}, {QStringLiteral("pCod"), produto}};
    if (l.tamanho) {
        filtro += QStringLiteral(" AND CODIGO_TAMANHO = :pTam");
        p.append({QStringLiteral("pTam"), *l.tamanho});
    }
    if (l.cor) {
        filtro += QStringLiteral(" AND CODIGO_COR = :pCor");
        p.append({QStringLiteral("pCor"), *l.cor});
    }
    const db::Result achado =
        c.exec(QStringLiteral("SELECT PK FROM ENTRAD_GRADE WHERE NUMERO = :pNum AND CODIGO_PRODUTO = :pCod") +
                   filtro + QStringLiteral(" ORDER BY PK LIMIT 1"),
               p);
    if (!achado.isEmpty()) {
        // A repeated size and colour counts whole pieces.
        const Decimal inteiro = l.qtd.rounded(0, Rounding::HalfEven);
        // Halves go to even, so typing 2.5 adds 2 and 3.5 adds 4, while a new row below is given
        // its quantity as typed. COALESCE lets a row with no quantity count from 0; otherwise the
        // sum would be null.
        c.exec(QStringLiteral("UPDATE ENTRAD_GRADE SET QTD = COALESCE(QTD, 0) + :pQtd WHERE PK = :pPk"),
               {{QStringLiteral("pQtd"), QVariant::fromValue(inteiro)},
                {QStringLiteral("pPk"), achado.integerOr(0, QStringLiteral("pk"), 0)}});
        return TGravacaoLinha::Somada;
    }
    c.exec(
        QStringLiteral("INSERT INTO ENTRAD_GRADE (NUMERO, CODIGO_PRODUTO, CODIGO_TAMANHO, CODIGO_COR, QTD) "
                       "VALUES (:pNum, :pCod, :pTam, :pCor, :pQtd)"),
        {{QStringLiteral("pNum"), numero},
         {QStringLiteral("pCod"), produto},
         {QStringLiteral("pTam"), codigoOuNulo(l.tamanho)},
         {QStringLiteral("pCor"), codigoOuNulo(l.cor)},
         {QStringLiteral("pQtd"), QVariant::fromValue(l.qtd)}});
    return TGravacaoLinha::Nova;
}

// The first problem found is returned with the field it belongs to, in the order lot, expiry date,
// quantity. A lot of blanks counts as empty.
std::optional<TRecusaLinha> ConfereLoteEntrada(const TLinhaLoteEntrada& l) {
    if (loteDigitado(l.lote).isEmpty())
        return TRecusaLinha{QStringLiteral("Lote não foi Informada!"), QStringLiteral("lote")};
    if (!l.validade || !l.validade->isValid())
        return TRecusaLinha{QStringLiteral("Validade não foi Informada!"), QStringLiteral("validade")};
    if (l.qtd.isZero())
        return TRecusaLinha{QStringLiteral("Quantidade não foi Informada!"), QStringLiteral("qtd")};
    return std::nullopt;
}

// Call it with a line that passed ConfereLoteEntrada, because a new row dereferences `validade`,
// which must hold a date.
TGravacaoLinha GravaLoteEntrada(db::Connection& c, qint64 numero, qint64 produto,
                                const TLinhaLoteEntrada& l) {
    const QString lote = loteDigitado(l.lote);
    const db::Result achado = c.exec(
        QStringLiteral("SELECT *FROM ENTRAD_LOTE WHERE CODIGO_PRODUTO = :nCOD "
                       "AND LOTE =:wL AND NUMERO =:wN ORDER BY PK LIMIT 1"),
        {{QStringLiteral("nCOD"), produto}, {QStringLiteral("wL"), lote}, {QStringLiteral("wN"), numero}});
    if (!achado.isEmpty()) {
        // Only the quantity grows, and it is not rounded: 1.5 and 2.25 make 3.75. The expiry date
        // stored with the first line stays.
        c.exec(QStringLiteral("UPDATE ENTRAD_LOTE SET QTD = COALESCE(QTD, 0) + :pQtd WHERE PK = :pPk"),
               {{QStringLiteral("pQtd"), QVariant::fromValue(l.qtd)},
                {QStringLiteral("pPk"), achado.integerOr(0, QStringLiteral("pk"), 0)}});
        return TGravacaoLinha::Somada;
    }
    c.exec(QStringLiteral("INSERT INTO ENTRAD_LOTE (NUMERO, CODIGO_PRODUTO, LOTE, VALIDADE, QTD) "
                          "VALUES (:pNum, :pCod, :pLote, :pVal, :pQtd)"),
           {{QStringLiteral("pNum"), numero},
            {QStringLiteral("pCod"), produto},
            {QStringLiteral("pLote"), lote},
            {QStringLiteral("pVal"), *l.validade},
            {QStringLiteral("pQtd"), QVariant::fromValue(l.qtd)}});
    return TGravacaoLinha::Nova;
}

// Deletes by key alone; a `pk` that is already gone matches no row, and nothing changes.
void ExcluiGradeEntrada(db::Connection& c, qint64 pk) {
    c.exec(QStringLiteral("DELETE FROM ENTRAD_GRADE WHERE PK = :pPk"), {{QStringLiteral("pPk"), pk}});
}

void ExcluiLoteEntrada(db::Connection& c, qint64 pk) {
    c.exec(QStringLiteral("DELETE FROM ENTRAD_LOTE WHERE PK = :pPk"), {{QStringLiteral("pPk"), pk}});
}

} // namespace tulvar::estoque
