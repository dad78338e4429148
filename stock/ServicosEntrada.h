#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TFrmEntradaProdutos;

// What the purchase entry screen hands to work built elsewhere. Each is installed by the work
// that builds it; until then the button that calls it does nothing.
struct TOperacoesEntrada {
    std::function<void(TFrmEntradaProdutos&)> Produtos;    // "[F9] - Produtos": the item grid
    std::function<void(TFrmEntradaProdutos&)> Pagamentos;  // "[Alt + P] - Pagtos": the payment dialog
    std::function<void(TFrmEntradaProdutos&)> Lancar;      // "Lançar" and Ctrl+L: the posting
    std::function<void(TFrmEntradaProdutos&)> Estornar;    // "Estornar" and Ctrl+E: the reversal
    std::function<void(TFrmEntradaProdutos&)> ImportarXml; // "Importar XML ": a file chosen and read
    // The import of a file already saved (the portal screen's `ArquivoGerado`).
    std::function<void(TFrmEntradaProdutos&, const QString& arquivo)> ImportarArquivoXml;
    // The model-55 DANFE of a stored NF-e XML, in the preview.
    std::function<void(TFrmEntradaProdutos&, const QByteArray& xml)> ImprimeDanfe;
};
TOperacoesEntrada& OperacoesEntrada();

// The screens of the documents addressed to the company, which their subsystem installs. While
// none is installed the entry screen's "Importar Chave" and "Manifestação Dest." stay disabled.
class TTelasDestinatario {
public:
    virtual ~TTelasDestinatario() = default;
    // The portal consultation screen (`TFrmImportarNFeSefaz`), modal, its caption followed by
    // `sufixo`; the path of the XML it saved (`ArquivoGerado`), empty for none.
    virtual QString ImportarNFeSefaz(QWidget* pai, const QString& sufixo) = 0;
    // The recipient manifestation screen (`TFrmManifestoDestinatario`), opened or brought forward,
    // not modal.
    virtual void ManifestoDestinatario(QWidget* pai) = 0;
};
void InstalaTelasDestinatario(std::shared_ptr<TTelasDestinatario> telas);
TTelasDestinatario* TelasDestinatario();
