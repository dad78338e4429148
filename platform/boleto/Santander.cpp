#include "platform/boleto/BancosSuportados.h"
#include "platform/boleto/Modulos.h"

// Santander (033), after the bank's "Layout do Código de Barras – Cobrança Santander" (positions 20
// to 44): "9", beneficiary code 7, nosso número 13 (12 and its check digit), IOF "0", wallet 3.
// The nosso número's digit: modulo 11 with weights 2 to 9 from the right, 11 less the remainder,
// where a remainder of 0 or 1 gives 0 (and 10 gives 1).

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

class TSantander final : public Banco {
public:
    QString Numero() const override { return QStringLiteral("033"); }
    QString Nome() const override { return QStringLiteral("Santander"); }

    QString NossoNumeroImpresso(const Cedente&, const Titulo& t) const override {
        const QString n = NossoNumero(t);
        return n.left(12) + u'-' + n.right(1);
    }

    QString AgenciaCodigo(const Cedente& c) const override {
        QString r = c.Agencia.trimmed();
        if (!c.AgenciaDigito.trimmed().isEmpty())
            r += u'-' + c.AgenciaDigito.trimmed();
        return r + S(" / ") + c.CodigoCedente.trimmed();
    }

    QString CampoLivre(const Cedente& c, const Titulo& t) const override {
        return u'9' + Digitos(c.CodigoCedente, 7, S("O código do beneficiário")) + NossoNumero(t) + u'0' +
               Digitos(t.Carteira, 3, S("A carteira"));
    }

private:
    static QString NossoNumero(const Titulo& t) {
        const QString n = Digitos(t.NossoNumero, 12, S("O nosso número"));
        const int r = RestoModulo11(n);
        return n + QString::number(r <= 1 ? 0 : 11 - r);
    }
};

} // namespace

const Banco& Santander() {
    static const TSantander b;
    return b;
}

} // namespace tulvar::boleto
