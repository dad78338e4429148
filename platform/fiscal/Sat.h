#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tulvar::fiscal {

// The answer of a SAT call, as the device's library gives it: the session, the return code
// (8000 status "in operation", 6000 sale issued, 7000 cancellation issued, 10000 operational
// status), the device's message and, for a sale, the CF-e it issued.
struct RespostaSat {
    int numeroSessao = 0;
    int codigo = 0;
    QString mensagem;
    QString codigoSefaz; // the rejection code of the layout, when the device refused the data
    QString mensagemSefaz;
    QByteArray cfe;    // the CF-e returned (UTF-8 XML)
    QString chave;     // `infCFe/Id` ("CFe" + 44 digits)
    QString numeroCFe; // `ide/nCFe`
    QDateTime emissao;
    QString arquivo; // where the device's CF-e was kept
};

struct StatusOperacionalSat {
    int codigo = 0;
    QString mensagem;
    QString numeroSerie;
    QDateTime dataHoraAtual;
    QDateTime ultimaTransmissao; // the last CF-e handed to the tax authority
    QString ultimoCFe;
};

// The calls the point of sale makes on its SAT device, with room for the set-up screens'
// operations. The station's device is chosen by the program (never a library named in the
// database).
class DispositivoSAT {
public:
    virtual ~DispositivoSAT();
    virtual RespostaSat ConsultarSAT() = 0;
    // The sale data (the application's tags of the CF-e) in the device's code page.
    virtual RespostaSat EnviarDadosVenda(const QByteArray& dadosVenda) = 0;
    // Cancellation of the last sale, by its key, with the cancellation data.
    virtual RespostaSat CancelarUltimaVenda(const QString& chave, const QByteArray& dadosCancelamento);
    virtual StatusOperacionalSat ConsultarStatusOperacional();
    // Binds the device to the software house and the taxpayer: `cnpjValue` is the software
    // house's CNPJ followed by the taxpayer's (28 digits), `assinaturaCNPJs` the software house's
    // signature of that pair. 13000 when registered.
    virtual RespostaSat AssociarAssinatura(const QString& cnpjValue, const QString& assinaturaCNPJs);
};

} // namespace tulvar::fiscal
