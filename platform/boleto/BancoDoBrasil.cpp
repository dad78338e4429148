#include "platform/boleto/BancosSuportados.h"
#include "platform/boleto/Modulos.h"
#include "platform/core/Failure.h"

// Banco do Brasil (001), after the bank's "Especificações Técnicas para Confecção de Boleto de
// Pagamento do Banco do Brasil" (the free field by the agreement's width, positions 20 to 44):
// - agreement of 7 digits: "000000", nosso número of 17 (agreement 7 + sequence 10, with no check
//   digit), wallet 2;
// - agreement of 6 digits: nosso número of 11 (agreement 6 + sequence 5), agency 4, account 8,
//   wallet 2;
// - agreement of 4 digits: nosso número of 11 (agreement 4 + sequence 7), agency 4, account 8,
//   wallet 2.
// The 11-digit nosso número prints with its modulo-11 digit, weights 9 down to 2 from the right,
// the remainder itself the digit and 10 printed "X".

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

class TBancoDoBrasil final : public Banco {
public:
    QString Numero() const override { return QStringLiteral("001"); }
    QString Nome() const override { return QStringLiteral("Banco do Brasil"); }

    QString NossoNumeroImpresso(const Cedente& c, const Titulo& t) const override {
        const QString n = NossoNumero(c, t);
        if (n.size() == 17)
            return n;
        const int r = RestoModulo11Decrescente(n);
        return n + u'-' + (r == 10 ? QStringLiteral("X") : QString::number(r));
    }

    QString AgenciaCodigo(const Cedente& c) const override {
        return c.Agencia.trimmed() + u'-' + c.AgenciaDigito.trimmed() + S(" / ") + c.Conta.trimmed() + u'-' +
               c.ContaDigito.trimmed();
    }

    QString CampoLivre(const Cedente& c, const Titulo& t) const override {
        const QString n = NossoNumero(c, t);
        const QString carteira = Digitos(t.Carteira, 2, S("A carteira"));
        if (n.size() == 17)
            return S("000000") + n + carteira;
        return n + Digitos(c.Agencia, 4, S("A agência")) + Digitos(c.Conta, 8, S("A conta")) + carteira;
    }

private:
    static QString NossoNumero(const Cedente& c, const Titulo& t) {
        const QString convenio = c.Convenio.trimmed();
        int sequencia = 0;
        if (convenio.size() == 7)
            sequencia = 10;
        else if (convenio.size() == 6)
            sequencia = 5;
        else if (convenio.size() == 4)
            sequencia = 7;
        else
            throw Failure(S("O convênio do Banco do Brasil deve ter 4, 6 ou 7 dígitos."));
        return Digitos(convenio, int(convenio.size()), S("O convênio")) +
               Digitos(t.NossoNumero, sequencia, S("O nosso número"));
    }
};

} // namespace

const Banco& BancoDoBrasil() {
    static const TBancoDoBrasil b;
    return b;
}

} // namespace tulvar::boleto
