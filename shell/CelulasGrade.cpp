/*
 * Converts grid cells between column values and text, with the column's tipo choosing the format.
 * MostraCelula gives the text at rest, EditaCelula the text an editor opens with, and LeCelula
 * turns what was typed back into a value that CelulasIguais can compare with the old one. No state
 * is kept between calls.
 */
#include "shell/CelulasGrade.h"

#include "platform/core/Format.h"

using namespace tulvar;

QString MostraCelula(const TColunaGrade& d, const QVariant& v) {
    if (v.isNull())
        return {};
    switch (d.tipo) {
    case TTipoCelula::Inteiro:
        return QString::number(v.toLongLong());
    case TTipoCelula::Texto:
        return v.toString();
    case TTipoCelula::Data:
        return formatDate(v.toDate());
    case TTipoCelula::Valor:
        return QString::fromLatin1(d.prefixo) + formatDecimal(v.value<Decimal>(), 2, Rounding::HalfEven);
    case TTipoCelula::SimNao:
        // Any stored text other than "S" reads as "Não"; a null was already shown blank above.
        return v.toString().trimmed() == u"S" ? QStringLiteral("Sim") : QStringLiteral("Não");
    case TTipoCelula::Marca:
        return {};
    }
    return {};
}

QString EditaCelula(const TColunaGrade& d, const QVariant& v) {
    if (d.tipo == TTipoCelula::Valor && !v.isNull())
        return formatDecimalPlain(v.value<Decimal>(), 2, Rounding::HalfEven);
    return MostraCelula(d, v);
}

// Two kinds of nothing come back: nullopt means the text was refused, a null QVariant means the
// cell was emptied.
std::optional<QVariant> LeCelula(const TColunaGrade& d, const QString& bruto) {
    const QString t = bruto.trimmed();
    if (t.isEmpty())
        return d.tipo == TTipoCelula::Valor && !d.vazio
                   ? QVariant::fromValue(Decimal::fromInt(0).rounded(2, Rounding::HalfEven))
                   : QVariant();
    switch (d.tipo) {
    case TTipoCelula::Inteiro: {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        // The length is that of the trimmed text, leading zeros included: with tamanho 3, "0012"
        // is refused although its value is 12.
        if (!ok || n < 0 || (d.tamanho > 0 && t.size() > d.tamanho))
            return std::nullopt;
        return QVariant(n);
    }
    case TTipoCelula::Texto: {
        // Cut from the untrimmed text, so outer spaces are kept, and a text too long is shortened
        // instead of refused.
        const QString s = d.tamanho > 0 ? bruto.left(d.tamanho) : bruto;
        return QVariant(d.maiusculas ? s.toUpper() : s);
    }
    case TTipoCelula::Data:
        if (const auto dt = parseScreenDate(t); dt && dt->isValid())
            return QVariant(*dt);
        return std::nullopt;
    case TTipoCelula::Valor:
        if (const auto v = parseScreenDecimal(t))
            return QVariant::fromValue(v->rounded(2, Rounding::HalfEven));
        return std::nullopt;
    case TTipoCelula::SimNao:
        // Only the first letter counts, in either case, so "s" and "Sim" both store "S".
        if (t.startsWith(u'S', Qt::CaseInsensitive))
            return QVariant(QStringLiteral("S"));
        if (t.startsWith(u'N', Qt::CaseInsensitive))
            return QVariant(QStringLiteral("N"));
        return std::nullopt;
    case TTipoCelula::Marca:
        if (t == u"true" || t == u"false")
            return QVariant(t == u"true");
        return std::nullopt;
    }
    return std::nullopt;
}

bool CelulasIguais(const QVariant& a, const QVariant& b) {
    // A null equals only another null, so an emptied amount differs from 0,00.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.metaType() == QMetaType::fromType<Decimal>() && b.metaType() == QMetaType::fromType<Decimal>())
        return a.value<Decimal>() == b.value<Decimal>();
    return a == b;
}
