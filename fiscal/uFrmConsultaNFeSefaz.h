#pragma once

#include "fiscal/CamposConsultaPortal.h"
#include "platform/net/NavegadorOculto.h"

#include <QDialog>
#include <QString>

#include <optional>

class QPushButton;

// "Importar Dados da NFe da Sefaz": a supplier's NF-e fetched from the national portal's
// full-document page by its key and the captcha the clerk types; the page's text is saved as
// "consultaSefaz.html" and rebuilt into "<key>-nfe.xml" (fiscal/GeracaoXmlPortal.h), whose path
// is `ArquivoGerado`. Purchase entry opens it modally and imports that file. The portal is driven
// by the hidden browser; the clerk sees only this dialog.
class TFrmImportarNFeSefaz : public QDialog {
    Q_OBJECT
public:
    // `pastaPrograma`: where the settings (Fiscal.ini) are read and the files written.
    TFrmImportarNFeSefaz(QWidget* parent, QString pastaPrograma);
    ~TFrmImportarNFeSefaz() override;

    QString ArquivoGerado;

    TCamposConsultaPortal campos;
    QLineEdit* edtNFe;
    QLineEdit* edtCaptcha;
    QPushButton* btnConsultar;

    void ConectarSefaz();
    void btnConsultarClick();
    void btnRecarregarClick();
    void wbNFeWebDocumentComplete(const tulvar::net::PaginaHtml& pagina);

private:
    void Navega(const std::function<QList<tulvar::net::PaginaHtml>()>& carrega, bool recarga);
    void MostraFormulario(const tulvar::net::PaginaHtml& pagina, bool limpaCaptcha);

    QString pasta_;
    QString arquivoPagina_;
    QString endereco_;
    tulvar::net::NavegadorOculto wbNFeWeb_;
    std::optional<tulvar::net::PaginaHtml> formulario_;
};
