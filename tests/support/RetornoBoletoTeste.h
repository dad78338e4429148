#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <vector>

// The bank's side of a boleto's journey, for the return tests: a CNAB 400 return file as Bradesco,
// Itaú or Banco do Brasil (agreement of 7 digits) write it, from a list of titles and what became of
// each, or from a remittance file and the outcomes of its titles.

namespace tulvar::test {

// One title of the return.
struct TituloGerado {
    qint64 nossoNumero = 0; // the drawn number
    QString numeroDocumento;
    Decimal valorDocumento;
    QString ocorrencia = QStringLiteral("06"); // liquidação normal
    QDate data;                                // of the occurrence
    Decimal valorRecebido;
    // The account the detail names, when not the file's; Banco do Brasil's agreement in the nosso
    // número, when not the file's.
    QString agencia, conta, contaDigito, convenio;
};

// What the bank did with a remitted title.
struct Desfecho {
    QString ocorrencia = QStringLiteral("06");
    QDate data;
    Decimal valorRecebido;
};

// The account of test::InsereContaBoleto as the return's beneficiary.
inline boleto::Cedente ContaRetornoTeste() {
    boleto::Cedente c;
    c.Nome = QStringLiteral("LOJA EXEMPLO LTDA");
    c.Agencia = QStringLiteral("1234");
    c.AgenciaDigito = QStringLiteral("5");
    c.Conta = QStringLiteral("67890");
    c.ContaDigito = QStringLiteral("1");
    c.Convenio = QStringLiteral("1234567");
    c.CodigoCedente = QStringLiteral("445566");
    return c;
}

// A title of 100.00, document "77", with `pago` (a decimal text) received on 12/01/2027.
inline TituloGerado TituloPago(qint64 nossoNumero, const char* pago, const char* ocorrencia = "06") {
    TituloGerado t;
    t.nossoNumero = nossoNumero;
    t.numeroDocumento = QStringLiteral("77");
    t.valorDocumento = Decimal::fromString(QStringLiteral("100.00"));
    t.ocorrencia = QString::fromUtf8(ocorrencia);
    t.data = QDate(2027, 1, 12);
    t.valorRecebido = Decimal::fromString(QString::fromUtf8(pago));
    return t;
}

namespace retorno {

inline void Poe(QString& l, int inicio, int tamanho, const QString& texto) {
    l.replace(inicio - 1, tamanho, texto.left(tamanho).leftJustified(tamanho, u' '));
}
inline void PoeNumero(QString& l, int inicio, int tamanho, const QString& digitos) {
    l.replace(inicio - 1, tamanho, digitos.right(tamanho).rightJustified(tamanho, u'0'));
}
inline void PoeValor(QString& l, int inicio, const Decimal& v) {
    PoeNumero(l, inicio, 13, v.rounded(2, Rounding::HalfEven).toString().remove(u'.').remove(u'-'));
}
inline QString Data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000");
}
inline QString Campo(const QString& l, int inicio, int tamanho) {
    return l.mid(inicio - 1, tamanho);
}
inline QString SemZeros(const QString& t) {
    QString r = t.trimmed();
    while (r.size() > 1 && r.front() == u'0')
        r.remove(0, 1);
    return r;
}
inline Decimal ValorCampo(const QString& l, int inicio) {
    return Decimal(Campo(l, inicio, 13).toLongLong(), 2);
}
inline QString Numero(const QString& tipo) {
    if (tipo == u"cobBradesco")
        return QStringLiteral("237");
    if (tipo == u"cobItau")
        return QStringLiteral("341");
    return QStringLiteral("001");
}

} // namespace retorno

// The return of `tipoCobranca`'s bank ("cobBradesco", "cobItau", "cobBancoDoBrasil") for the account
// `conta` (agency, account and digit, Bradesco's company code, Banco do Brasil's agreement), dated
// `data`: header, one detail per title, trailer, CR LF after each.
inline QByteArray GeraRetorno(const QString& tipoCobranca, const boleto::Cedente& conta,
                              const std::vector<TituloGerado>& titulos, const QDate& data) {
    using namespace retorno;
    const QString banco = Numero(tipoCobranca);
    const bool bb = banco == u"001", itau = banco == u"341";
    QStringList linhas;
    QString h(400, u' ');
    Poe(h, 1, 26, QStringLiteral("02RETORNO01COBRANCA"));
    if (bb) {
        PoeNumero(h, 27, 4, conta.Agencia);
        Poe(h, 31, 1, conta.AgenciaDigito);
        PoeNumero(h, 32, 8, conta.Conta);
        Poe(h, 40, 1, conta.ContaDigito);
        PoeNumero(h, 150, 7, conta.Convenio);
    } else if (itau) {
        PoeNumero(h, 27, 4, conta.Agencia);
        PoeNumero(h, 31, 2, QString());
        PoeNumero(h, 33, 5, conta.Conta);
        Poe(h, 38, 1, conta.ContaDigito);
    } else {
        PoeNumero(h, 27, 20, conta.CodigoCedente);
    }
    Poe(h, 47, 30, conta.Nome.toUpper());
    PoeNumero(h, 77, 3, banco);
    Poe(h, 80, 15,
        bb     ? QStringLiteral("BANCO DO BRASIL")
        : itau ? QStringLiteral("BANCO ITAU SA")
               : QStringLiteral("BRADESCO"));
    Poe(h, 95, 6, Data(data));
    linhas << h;
    Decimal total;
    for (const TituloGerado& t : titulos) {
        QString d(400, u' ');
        const QString agencia = t.agencia.isEmpty() ? conta.Agencia : t.agencia;
        const QString numeroConta = t.conta.isEmpty() ? conta.Conta : t.conta;
        const QString digito = t.conta.isEmpty() ? conta.ContaDigito : t.contaDigito;
        const QString nn = QString::number(t.nossoNumero);
        if (bb) {
            Poe(d, 1, 1, QStringLiteral("7"));
            PoeNumero(d, 18, 4, agencia);
            Poe(d, 22, 1, conta.AgenciaDigito);
            PoeNumero(d, 23, 8, numeroConta);
            Poe(d, 31, 1, digito);
            PoeNumero(d, 64, 7, t.convenio.isEmpty() ? conta.Convenio : t.convenio);
            PoeNumero(d, 71, 10, nn);
            PoeNumero(d, 107, 2, QStringLiteral("17"));
            Poe(d, 176, 6, Data(t.data));
        } else if (itau) {
            Poe(d, 1, 1, QStringLiteral("1"));
            PoeNumero(d, 18, 4, agencia);
            PoeNumero(d, 24, 5, numeroConta);
            Poe(d, 29, 1, digito);
            PoeNumero(d, 63, 8, nn);
            PoeNumero(d, 83, 3, QStringLiteral("109"));
            PoeNumero(d, 86, 8, nn);
            Poe(d, 108, 1, QStringLiteral("I"));
            Poe(d, 296, 6, Data(t.data));
        } else {
            Poe(d, 1, 1, QStringLiteral("1"));
            PoeNumero(d, 22, 3, QStringLiteral("9"));
            PoeNumero(d, 25, 5, agencia);
            PoeNumero(d, 30, 7, numeroConta);
            Poe(d, 37, 1, digito);
            PoeNumero(d, 71, 11, nn);
            Poe(d, 82, 1, QStringLiteral("0"));
            Poe(d, 108, 1, QStringLiteral("9"));
            Poe(d, 296, 6, Data(t.data));
        }
        PoeNumero(d, 109, 2, t.ocorrencia);
        Poe(d, 111, 6, Data(t.data));
        Poe(d, 117, 10, t.numeroDocumento);
        Poe(d, 147, 6, QStringLiteral("000000"));
        PoeValor(d, 153, t.valorDocumento);
        PoeNumero(d, 166, 3, banco);
        PoeValor(d, 254, t.valorRecebido);
        PoeValor(d, 267, Decimal());
        linhas << d;
        total += t.valorDocumento;
    }
    QString tr(400, u' ');
    Poe(tr, 1, 2, QStringLiteral("92"));
    Poe(tr, 3, 2, QStringLiteral("01"));
    PoeNumero(tr, 5, 3, banco);
    PoeNumero(tr, 18, 8, QString::number(titulos.size()));
    PoeNumero(tr, 26, 14, total.rounded(2, Rounding::HalfEven).toString().remove(u'.'));
    linhas << tr;
    QByteArray r;
    for (int i = 0; i < linhas.size(); ++i) {
        PoeNumero(linhas[i], 395, 6, QString::number(i + 1));
        r += linhas[i].toLatin1() + "\r\n";
    }
    return r;
}

// The account a remittance file of `tipoCobranca`'s bank was written for, and its titles (nosso
// número, document number and amount), read at the remittance layout's positions.
struct RemessaLida {
    boleto::Cedente conta;
    std::vector<TituloGerado> titulos;
};
inline RemessaLida LeRemessa(const QString& tipoCobranca, const QByteArray& remessa) {
    using namespace retorno;
    const QString banco = Numero(tipoCobranca);
    RemessaLida r;
    const QList<QByteArray> linhas = remessa.split('\n');
    for (const QByteArray& bruta : linhas) {
        const QString l = QString::fromLatin1(bruta).remove(u'\r');
        if (l.size() < 400)
            continue;
        if (l.front() == u'0') {
            if (banco == u"237")
                r.conta.CodigoCedente = SemZeros(Campo(l, 27, 20));
            else if (banco == u"341") {
                r.conta.Agencia = SemZeros(Campo(l, 27, 4));
                r.conta.Conta = SemZeros(Campo(l, 33, 5));
                r.conta.ContaDigito = Campo(l, 38, 1).trimmed();
            } else {
                r.conta.Agencia = SemZeros(Campo(l, 27, 4));
                r.conta.AgenciaDigito = Campo(l, 31, 1).trimmed();
                r.conta.Conta = SemZeros(Campo(l, 32, 8));
                r.conta.ContaDigito = Campo(l, 40, 1).trimmed();
            }
            r.conta.Nome = Campo(l, 47, 30).trimmed();
            continue;
        }
        if (l.front() != (banco == u"001" ? u'7' : u'1'))
            continue;
        TituloGerado t;
        if (banco == u"237") {
            r.conta.Agencia = SemZeros(Campo(l, 25, 5));
            r.conta.Conta = SemZeros(Campo(l, 30, 7));
            r.conta.ContaDigito = Campo(l, 37, 1).trimmed();
            t.nossoNumero = Campo(l, 71, 11).toLongLong();
        } else if (banco == u"341") {
            t.nossoNumero = Campo(l, 63, 8).toLongLong();
        } else {
            r.conta.Convenio = SemZeros(Campo(l, 32, 7));
            t.nossoNumero = Campo(l, 71, 10).toLongLong();
        }
        t.numeroDocumento = Campo(l, 111, 10).trimmed();
        t.valorDocumento = ValorCampo(l, 127);
        r.titulos.push_back(t);
    }
    return r;
}

// The return of a remittance: each remitted title whose nosso número `desfechos` holds, as that
// outcome says (the others left out), then `outros` as they are.
inline QByteArray RetornoDaRemessa(const QString& tipoCobranca, const QByteArray& remessa,
                                   const std::map<qint64, Desfecho>& desfechos,
                                   const std::vector<TituloGerado>& outros, const QDate& data) {
    RemessaLida lida = LeRemessa(tipoCobranca, remessa);
    std::vector<TituloGerado> titulos;
    for (TituloGerado t : lida.titulos) {
        const auto d = desfechos.find(t.nossoNumero);
        if (d == desfechos.end())
            continue;
        t.ocorrencia = d->second.ocorrencia;
        t.data = d->second.data;
        t.valorRecebido = d->second.valorRecebido;
        titulos.push_back(t);
    }
    titulos.insert(titulos.end(), outros.begin(), outros.end());
    return GeraRetorno(tipoCobranca, lida.conta, titulos, data);
}

} // namespace tulvar::test
