#pragma once

// Scriptable stand-ins for what the booking of a sale calls outside: the SAT device, the NFC-e
// sending, the sale printing and the message boxes. Each records what it was asked and whether a
// transaction was open on the booking's connection at that moment.

#include "platform/boleto/Boleto.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/Sat.h"
#include "platform/fiscal/TransmissaoNFCe.h"
#include "pos/GanchoImpressaoVenda.h"
#include "pos/LancamentoVenda.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace tulvar::test {

class SatFalso : public fiscal::DispositivoSAT {
public:
    int codigoConsulta = 8000;
    int codigoVenda = 6000;
    QString mensagem = QStringLiteral("Emitido com sucesso");
    QByteArray cfe = QByteArrayLiteral("<CFe><infCFe Id=\"CFe35261214200166000166599000000010000012345672\">"
                                       "<ide><nCFe>000123</nCFe></ide></infCFe></CFe>");
    QString chave = QStringLiteral("CFe35261214200166000166599000000010000012345672");
    QString numeroCFe = QStringLiteral("000123");
    // Runs inside the sending (a test holds the device there).
    std::function<void()> duranteEnvio;

    int consultas = 0;
    int envios = 0;
    QByteArray enviado;

    fiscal::RespostaSat ConsultarSAT() override;
    fiscal::RespostaSat EnviarDadosVenda(const QByteArray& dadosVenda) override;
};

class NFCeFalsa : public fiscal::TransmissorNFCe {
public:
    fiscal::NFCeTransmitida resposta{QByteArrayLiteral("<nfeProc><NFe/></nfeProc>"),
                                     QStringLiteral("135260000012345"),
                                     QStringLiteral("NFe35261214200166000166650010000000451000000457")};
    QString recusa; // not empty: the authority refuses with this text
    int envios = 0;
    qint64 lote = 0;

    fiscal::NFCeTransmitida Enviar(qint64 lote, bool imprimir, bool sincrono, bool zipado) override;
};

class ImpressaoFalsa : public pos::TImpressaoVenda {
public:
    explicit ImpressaoFalsa(db::Connection& c) : c_(c) {}
    bool resultado = true;
    bool falha = false;  // raises instead of answering
    int numeroCupom = 0; // "C": the coupon's number written into `documento`
    struct Chamada {
        qint64 numero = 0;
        QString np;
        bool linhasLancadas = false;
        int via = 0; // the optical receipt's copy; 0: the sale's receipt
        bool transacaoAberta = false;
    };
    QList<Chamada> chamadas;
    // The booking's calls after the commit of a coupon sale; `aoConcluir` runs inside each.
    QList<Chamada> concluidas;
    std::function<void()> aoConcluir;

    bool ImprimirVenda(db::Connection& c, const pos::TVendaImpressao& venda) override;
    void ConcluirVenda(db::Connection& c, const pos::TVendaImpressao& venda) override;
    bool ImprimirVendaOtica(db::Connection& c, const pos::TVendaImpressao& venda, int via) override;

private:
    bool responde(const pos::TVendaImpressao& venda, int via);
    db::Connection& c_;
};

// The messages of a booking, as they would have been shown.
class AvisosFalsos {
public:
    explicit AvisosFalsos(db::Connection& c) : c_(c) {}
    std::function<void(const pos::TAvisoLancamento&)> funcao();
    QStringList textos() const;
    const QList<pos::TAvisoLancamento>& avisos() const { return avisos_; }
    // Some message was shown while a transaction was open.
    bool comTransacao() const { return comTransacao_; }

private:
    db::Connection& c_;
    QList<pos::TAvisoLancamento> avisos_;
    bool comTransacao_ = false;
};

// A station ready to book through the fakes: the services over them, the builders that work, and
// a recovery folder of its own.
struct BancadaLancamento {
    explicit BancadaLancamento(db::Connection& c);
    SatFalso sat;
    NFCeFalsa nfce;
    ImpressaoFalsa impressao;
    AvisosFalsos avisos;
    boleto::Componente titulos; // the station's own boleto component
    QTemporaryDir pasta;
    pos::TServicosLancamento servicos;
};

// The builders of the documents as the tests want them: the CF-e's XML `kXmlGeradoFalso` written
// into the header work row, the NFC-e numbered `numeroNfce`.
extern const char* const kXmlGeradoFalso;
void GeradoresFalsos(pos::TServicosLancamento& s, int numeroNfce = 45);

} // namespace tulvar::test
