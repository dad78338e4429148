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

// The device's network link, battery and operating state, as the operational status names them.
enum class StatusLanSat { NaoInformado, Conectado, NaoConectado };
enum class NivelBateriaSat { NaoInformado, Alto, Medio, Baixo };
enum class EstadoOperacaoSat {
    Desbloqueado,
    BloqueadoSefaz,
    BloqueadoContribuinte,
    BloqueadoAutonomo,
    BloqueadoDesativacao
};
// Their texts ("CONECTADO", "ALTO", "DESBLOQUEADO"…); empty for a value the device did not give.
QString StatusLanToStr(StatusLanSat s);
QString NivelBateriaToStr(NivelBateriaSat n);
QString EstadoOperacaoToStr(EstadoOperacaoSat e);

// The operational status (10000 when the device answered it).
struct StatusOperacionalSat {
    int codigo = 0;
    QString mensagem;
    QString numeroSerie;
    QString lanMac;
    StatusLanSat statusLan = StatusLanSat::NaoInformado;
    NivelBateriaSat nivelBateria = NivelBateriaSat::NaoInformado;
    QString memoriaTotal; // as the device words it ("512 MB")
    QString memoriaUsada;
    QDateTime dataHoraAtual;
    QString versaoSB;
    QString versaoLayout;
    QString ultimoCFe;
    QString listaInicial; // the first and last CF-e still to be handed to the tax authority
    QString listaFinal;
    QDateTime dataHoraCFe;       // when the last CF-e was issued
    QDateTime ultimaTransmissao; // the last CF-e handed to the tax authority
    QDate certificadoEmissao;
    QDate certificadoVencimento;
    EstadoOperacaoSat estadoOperacao = EstadoOperacaoSat::Desbloqueado;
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
    // The last sale's CF-e the device issued and has not cancelled, as it kept it (`chave`, `cfe`,
    // `numeroCFe`, `arquivo`); an empty key when there is none. Raises when it cannot be read.
    virtual RespostaSat UltimaVenda();
    virtual StatusOperacionalSat ConsultarStatusOperacional();
    // Binds the device to the software house and the taxpayer: `cnpjValue` is the software
    // house's CNPJ followed by the taxpayer's (28 digits), `assinaturaCNPJs` the software house's
    // signature of that pair. 13000 when registered.
    virtual RespostaSat AssociarAssinatura(const QString& cnpjValue, const QString& assinaturaCNPJs);
};

} // namespace tulvar::fiscal
