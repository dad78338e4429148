#include "platform/boleto/BancosSuportados.h"
#include "platform/boleto/Modulos.h"
#include "platform/core/Failure.h"

// Caixa Econômica Federal (104), SIGCB, after the bank's "Especificação do Código de Barras para
// Bloquetos de Cobrança – SIGCB" (positions 20 to 44): beneficiary code 6, its check digit 1,
// nosso número digits 3 to 5, constant 1 (1 registered, 2 unregistered), digits 6 to 8, constant 2
// (4: issued by the beneficiary), digits 9 to 17, and the free field's own check digit. The
// nosso número is 17 digits: the modality (1 or 2), 4, and a sequence of 15. Every check digit here
// is modulo 11 with weights 2 to 9 from the right, 11 less the remainder, above 9 giving 0.

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QString Dv(const QString& d) {
    const int r = 11 - RestoModulo11(d);
    return QString::number(r > 9 ? 0 : r);
}

class TCaixaEconomica final : public Banco {
public:
    QString Numero() const override { return QStringLiteral("104"); }
    QString Nome() const override { return S("Caixa Econômica Federal"); }

    QString NossoNumeroImpresso(const Cedente&, const Titulo& t) const override {
        const QString n = NossoNumero(t);
        return n + u'-' + Dv(n);
    }

    QString AgenciaCodigo(const Cedente& c) const override {
        const QString codigo = Digitos(c.CodigoCedente, 6, S("O código do beneficiário"));
        return c.Agencia.trimmed() + S(" / ") + codigo + u'-' + Dv(codigo);
    }

    QString CampoLivre(const Cedente& c, const Titulo& t) const override {
        const QString codigo = Digitos(c.CodigoCedente, 6, S("O código do beneficiário"));
        const QString n = NossoNumero(t);
        const QString sem = codigo + Dv(codigo) + n.mid(2, 3) + n.at(0) + n.mid(5, 3) + n.at(1) + n.mid(8, 9);
        return sem + Dv(sem);
    }

private:
    // "RG" or "1" registered, "SR" or "2" unregistered, as the wallet is typed.
    static QChar Modalidade(const QString& carteira) {
        const QString c = carteira.trimmed().toUpper();
        if (c == u"RG" || c == u"1" || c == u"01")
            return u'1';
        if (c == u"SR" || c == u"2" || c == u"02")
            return u'2';
        throw Failure(
            S("A carteira \"%1\" da Caixa não é reconhecida: use RG (registrada) ou SR (sem registro).")
                .arg(carteira.trimmed()));
    }
    static QString NossoNumero(const Titulo& t) {
        return Modalidade(t.Carteira) + QStringLiteral("4") + Digitos(t.NossoNumero, 15, S("O nosso número"));
    }
};

} // namespace

const Banco& CaixaEconomica() {
    static const TCaixaEconomica b;
    return b;
}

} // namespace tulvar::boleto
