#pragma once

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Sat.h"

#include <QList>
#include <QString>

#include <optional>

namespace tulvar::fiscal {

// What the station's SAT set-up gives the device (`AjustarSAT`).
struct ConfiguracaoSat {
    QString pastaEstado;        // the device's own state (activation, serial, numbering, key)
    QString pastaVendas;        // "SAT/TRANSMITIDAS": every CF-e issued, by month
    QString pastaCancelamentos; // "SAT/CANCELADAS"
    int tpAmb = 2;              // 1 production, 2 homologation
    int cUF = 35;
    QString codigoAtivacao;    // a secret of the taxpayer: compared, never written or logged
    QString cnpjSoftwareHouse; // ide/CNPJ the device is bound to
    QString assinaturaAC;      // ide/signAC the device is bound to
    QString cnpjEmitente, ieEmitente, imEmitente;
    QString xNome, xFant;
    int cRegTrib = 1;       // 1 Simples Nacional, 3 normal regime
    int cRegTribISSQN = -1; // -1: not set
    bool indRatISSQN = false;
    int numeroCaixa = 1;
    bool utf8 = true; // the sale data's encoding; otherwise Latin-1 (the code page)
};

// A SAT device in software: file-backed state (activation, serial number, next CF-e number), the
// checks a device makes on the sale data, and the CF-e completed as a device completes it (number,
// key, date and time from the real clock, the emitter's data, totals, the device's signature).
class SatSoftware : public DispositivoSAT {
public:
    explicit SatSoftware(ConfiguracaoSat configuracao);

    // Activation with the taxpayer's code and CNPJ; the device then has its serial number and key.
    // Answers 4000 when activated, 4003 when it already was.
    RespostaSat AtivarSAT(const QString& codigoAtivacao, const QString& cnpjContribuinte);
    bool ativado() const;
    QString numeroSerie() const;

    RespostaSat ConsultarSAT() override;
    RespostaSat EnviarDadosVenda(const QByteArray& dadosVenda) override;
    StatusOperacionalSat ConsultarStatusOperacional() override;
    // Keeps the CNPJ pair and the signature in the device's state: 13000 registered, 13002 a
    // signature that is empty or a pair that is not 28 digits, 13004 a device not activated yet.
    RespostaSat AssociarAssinatura(const QString& cnpjValue, const QString& assinaturaCNPJs) override;
    // The pair and the signature the device was last associated with (empty: none).
    QString cnpjsAssociados() const;
    QString assinaturaAssociada() const;
    // Cancels the last CF-e the device issued (7000, the cancellation CF-e kept in the
    // cancellations' folder); a CF-e it cancelled already answers 7007 with that cancellation;
    // any other CF-e is refused (7004).
    RespostaSat CancelarUltimaVenda(const QString& chave, const QByteArray& dadosCancelamento) override;
    // The CF-e of its sales' folder that is the device's last.
    RespostaSat UltimaVenda() override;

    // The next `vezes` calls answer this code and message (tests; a device failure).
    void respondaProximas(int codigo, const QString& mensagem, int vezes = 1);

private:
    struct Estado {
        bool ativado = false;
        QString serie;
        QString codigoAtivacaoHash;
        QString cnpj;
        int proximoCFe = 1;
        QDateTime ultimaTransmissao;
        QString ultimoCFe;
        QString cnpjsAssociados;
        QString assinaturaAssociada;
    };
    Estado le() const;
    void grava(const Estado& e) const;
    CertificadoA1 chaveDoDispositivo() const;
    // The sale's CF-e of key `digitos` kept in the sales' folder (empty: not there).
    QByteArray cfeGuardado(const QString& digitos) const;
    std::optional<RespostaSat> falhaConfigurada();
    RespostaSat resposta(int codigo, const QString& mensagem) const;

    ConfiguracaoSat cfg_;
    int sessao_ = 0;
    QList<std::pair<int, QString>> falhas_;
};

} // namespace tulvar::fiscal
