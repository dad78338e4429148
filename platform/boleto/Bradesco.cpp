#include "platform/boleto/BancosSuportados.h"
#include "platform/boleto/Modulos.h"

// Bradesco (237), after the bank's "Boleto de Cobrança Bradesco – Layout do Código de Barras"
// (positions 20 to 44): agency 4, wallet 2, nosso número 11 (without its digit), account 7
// (without its digit), "0". The nosso número's digit: modulo 11 over wallet and number with
// weights 2 to 7 from the right; a remainder of 0 gives 0, of 1 gives "P", otherwise 11 less it.

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

class TBradesco final : public Banco {
public:
    QString Numero() const override { return QStringLiteral("237"); }
    QString Nome() const override { return QStringLiteral("Bradesco"); }

    QString NossoNumeroImpresso(const Cedente&, const Titulo& t) const override {
        const QString carteira = Digitos(t.Carteira, 2, S("A carteira"));
        const QString n = Digitos(t.NossoNumero, 11, S("O nosso número"));
        const int r = RestoModulo11(carteira + n, 7);
        const QString dv = r == 0   ? QStringLiteral("0")
                           : r == 1 ? QStringLiteral("P")
                                    : QString::number(11 - r);
        return carteira + u'/' + n + u'-' + dv;
    }

    QString AgenciaCodigo(const Cedente& c) const override {
        return c.Agencia.trimmed() + u'-' + c.AgenciaDigito.trimmed() + S(" / ") + c.Conta.trimmed() + u'-' +
               c.ContaDigito.trimmed();
    }

    QString CampoLivre(const Cedente& c, const Titulo& t) const override {
        return Digitos(c.Agencia, 4, S("A agência")) + Digitos(t.Carteira, 2, S("A carteira")) +
               Digitos(t.NossoNumero, 11, S("O nosso número")) + Digitos(c.Conta, 7, S("A conta")) + u'0';
    }
};

} // namespace

const Banco& Bradesco() {
    static const TBradesco b;
    return b;
}

} // namespace tulvar::boleto
