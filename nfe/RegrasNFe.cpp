/*
 * Carries the single row of `regras_nfe` between the database and the rules screen as a map from
 * column to value. EstadosRegrasNFe and ProdutorRegrasNFe supply the profile columns that
 * PerfilDesconhecido looks up in that map and checks against `configuracao_cfop`. GravaRegrasNFe
 * turns codes into numbers without checking them, so PerfilDesconhecido has to accept the same map
 * first.
 */
#include "nfe/RegrasNFe.h"

#include "catalogue/GravacaoCadastro.h"

#include <limits>

using namespace tulvar;

const QList<CampoRegraNFe>& EstadosRegrasNFe() {
    static const QList<CampoRegraNFe> l = [] {
        QList<CampoRegraNFe> r;
        for (const char* uf :
             {"ac", "al", "ap", "am", "ba", "ce", "df", "es", "go", "ma", "mt", "ms", "mg",
              "pa", "pb", "pr", "pe", "pi", "rj", "rn", "rs", "ro", "rr", "sc", "sp", "se"}) {
            const QString c = QString::fromLatin1(uf);
            r.append({c, c.toUpper()});
        }
        // Added outside the loop because upper-casing this column name would not give the
        // two-letter label.
        r.append({QStringLiteral("tocantins"), QStringLiteral("TO")});
        return r;
    }();
    return l;
}

const CampoRegraNFe& ProdutorRegrasNFe() {
    static const CampoRegraNFe c{QStringLiteral("possui_ip"), QStringLiteral("Inscrição de Produtor")};
    return c;
}

std::optional<TRegrasNFe> LeRegrasNFe(db::Connection& conexao) {
    const db::Result r = conexao.exec(QStringLiteral("select * from regras_nfe limit 1"));
    if (r.isEmpty())
        return std::nullopt;
    TRegrasNFe v;
    // Names are lowered so that the keys match the columns of EstadosRegrasNFe; a null stays an
    // invalid QVariant, apart from an empty text.
    for (int c = 0; c < r.columns(); ++c)
        v.insert(r.columnName(c).toLower(), r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c)));
    return v;
}

std::optional<CampoRegraNFe> PerfilDesconhecido(db::Connection& conexao, const TRegrasNFe& regras) {
    QList<CampoRegraNFe> campos = EstadosRegrasNFe();
    campos.append(ProdutorRegrasNFe());
    for (const CampoRegraNFe& campo : campos) {
        // A column absent from the map gives an invalid value and counts as not filled.
        const QVariant v = regras.value(campo.coluna);
        if (!v.isValid() || v.toString().trimmed().isEmpty())
            continue;
        bool ok = false;
        // "12" goes on to the lookup, while "12a", "-1" and "2147483648" return their field
        // without a query.
        const qint64 codigo = v.toString().trimmed().toLongLong(&ok);
        // A number past the column's range names no profile either.
        if (!ok || codigo < 0 || codigo > std::numeric_limits<qint32>::max())
            return campo;
        const db::Result r =
            conexao.exec(QStringLiteral("select codigo from configuracao_cfop where codigo = :nCod"),
                         {{QStringLiteral("nCod"), codigo}});
        if (r.isEmpty())
            return campo;
    }
    return std::nullopt;
}

void GravaRegrasNFe(db::Connection& conexao, const TRegrasNFe& regras, const std::optional<qint64>& pk) {
    TValoresRegistro v = regras;
    // A map from LeRegrasNFe also holds `pk`, which must travel as the key and not as a value.
    v.remove(QStringLiteral("pk"));
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != QLatin1String("usar_regras") && it.value().isValid()) {
            // A blank code is stored as null and " 15 " as the number 15; `usar_regras` keeps its
            // letter.
            const QString t = it.value().toString().trimmed();
            it.value() = t.isEmpty() ? QVariant() : QVariant(t.toLongLong());
        }
    std::optional<QVariant> chave;
    if (pk)
        chave = *pk;
    GravaRegistro(conexao, QStringLiteral("regras_nfe"), QStringLiteral("pk"), v, chave);
}
