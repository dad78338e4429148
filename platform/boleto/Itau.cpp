#include "platform/boleto/BancosSuportados.h"
#include "platform/boleto/Modulos.h"
#include "platform/core/Failure.h"

// Itaú (341), after the bank's "Cobrança Itaú – Manual Técnico do Boleto" (positions 20 to 44,
// for the wallets whose free field is wallet, number, agency and account): wallet 3, nosso número
// 8, its DAC, agency 4, account 5, the DAC of agency and account, "000". Both DACs are modulo 10;
// the number's is over agency, account, wallet and number, except for the wallets 126, 131, 146,
// 150 and 168, where it is over wallet and number only. The wallets laid out otherwise (106, 107,
// 122, 142, 143, 195, 196, 198) are refused.

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

class TItau final : public Banco {
public:
    QString Numero() const override { return QStringLiteral("341"); }
    QString Nome() const override { return S("Itaú"); }

    QString NossoNumeroImpresso(const Cedente& c, const Titulo& t) const override {
        const QString carteira = Carteira(t);
        const QString n = Digitos(t.NossoNumero, 8, S("O nosso número"));
        return carteira + u'/' + n + u'-' + QString::number(DacNossoNumero(c, carteira, n));
    }

    QString AgenciaCodigo(const Cedente& c) const override {
        const QString agencia = Digitos(c.Agencia, 4, S("A agência"));
        const QString conta = Digitos(c.Conta, 5, S("A conta"));
        return agencia + u'/' + conta + u'-' + QString::number(Modulo10(agencia + conta));
    }

    QString CampoLivre(const Cedente& c, const Titulo& t) const override {
        const QString carteira = Carteira(t);
        const QString n = Digitos(t.NossoNumero, 8, S("O nosso número"));
        const QString agencia = Digitos(c.Agencia, 4, S("A agência"));
        const QString conta = Digitos(c.Conta, 5, S("A conta"));
        return carteira + n + QString::number(DacNossoNumero(c, carteira, n)) + agencia + conta +
               QString::number(Modulo10(agencia + conta)) + QStringLiteral("000");
    }

private:
    static QString Carteira(const Titulo& t) {
        const QString c = Digitos(t.Carteira, 3, S("A carteira"));
        static const QStringList outras = {S("106"), S("107"), S("122"), S("142"),
                                           S("143"), S("195"), S("196"), S("198")};
        if (outras.contains(c))
            throw Failure(S("A carteira %1 do Itaú não é suportada na emissão de boletos.").arg(c));
        return c;
    }
    static int DacNossoNumero(const Cedente& c, const QString& carteira, const QString& n) {
        static const QStringList soCarteira = {S("126"), S("131"), S("146"), S("150"), S("168")};
        if (soCarteira.contains(carteira))
            return Modulo10(carteira + n);
        return Modulo10(Digitos(c.Agencia, 4, S("A agência")) + Digitos(c.Conta, 5, S("A conta")) + carteira +
                        n);
    }
};

} // namespace

const Banco& Itau() {
    static const TItau b;
    return b;
}

} // namespace tulvar::boleto
