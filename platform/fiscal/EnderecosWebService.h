#pragma once

#include <QHash>
#include <QString>

namespace tulvar::fiscal {

// The web services' names as the tables and the SOAP actions call them.
enum class ServicoNFe {
    Autorizacao,
    RetAutorizacao,
    ConsultaProtocolo,
    StatusServico,
    Inutilizacao,
    RecepcaoEvento,
    DistribuicaoDFe
};
QString NomeServico(ServicoNFe s);     // "NFeAutorizacao4" …
QString OperacaoServico(ServicoNFe s); // "nfeAutorizacaoLote" …

// The addresses of the authorities' web services and of the NFC-e consultation, from the tables
// the program carries (resources), each overridable by a file of the same name in the
// installation's folder given here, or entry by entry (the tests point a state at a local server).
class EnderecosWebService {
public:
    // `pastaInstalacao`: where an installation keeps its own nfe-endpoints.csv,
    // nfe-uf-authorizer.csv and nfce-qrcode-urls.csv (empty: none).
    explicit EnderecosWebService(const QString& pastaInstalacao = QString());

    // The authorizer of the state for the model ("SVRS", "SP"…); empty when unknown.
    QString autorizador(const QString& uf, int modelo) const;
    // The service's URL for the state's authorizer ("AN": the national environment's, model 55);
    // throws Failure when the table has none.
    QString url(const QString& uf, int modelo, int tpAmb, ServicoNFe servico) const;
    // The NFC-e QR code address and the consultation address (`urlChave`) of the state.
    QString urlQrCode(const QString& uf, int tpAmb) const;
    QString urlChave(const QString& uf, int tpAmb) const;

    // Overrides: every service of the state (both models) at `base` + "/" + the service name.
    void defineBase(const QString& uf, int tpAmb, const QString& base);

private:
    QHash<QString, QString> urls_;        // "model|env|authorizer|service"
    QHash<QString, QString> autorizador_; // "uf|model"
    QHash<QString, QString> qr_;          // "uf|env"
    QHash<QString, QString> chave_;       // "uf|env"
    QHash<QString, QString> bases_;       // "uf|env"
};

} // namespace tulvar::fiscal
