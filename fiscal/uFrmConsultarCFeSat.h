#pragma once

#include "fiscal/CamposConsultaPortal.h"
#include "platform/net/NavegadorOculto.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPushButton;

// "Consultar SAT na Sefaz": a SAT receipt looked up on the state's public CF-e query page by its
// key and the captcha the clerk types; the answer's part of the page is kept as "consulta.html"
// and shown in TfrmRespostaCFe. While that file exists the next query first asks for a reload.
// Nothing is stored in the database.
class TFrmConsutarCfeSAT : public QWidget {
    Q_OBJECT
public:
    TFrmConsutarCfeSAT(QWidget* parent, QString pastaPrograma);
    ~TFrmConsutarCfeSAT() override;

    TCamposConsultaPortal campos;
    QLineEdit* edtCFe;
    QLineEdit* edtCaptcha;
    QPushButton* btnConsultar;
    QPushButton* btnIniciarConsulta;

    void btnIniciarConsultaClick();
    void btnRecarregarClick();
    void btnConsultarClick();
    void wbCFeWebDocumentComplete(const tulvar::net::PaginaHtml& pagina);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Navega(const std::function<QList<tulvar::net::PaginaHtml>()>& carrega, bool recarga);
    void MostraFormulario(const tulvar::net::PaginaHtml& pagina, bool limpaCaptcha);

    QString pasta_, arquivoCaptcha_, arquivoConsulta_, endereco_, enderecoCancelado_;
    tulvar::net::NavegadorOculto wbCFeWeb_;
    std::optional<tulvar::net::PaginaHtml> formulario_;
};

extern TFrmConsutarCfeSAT* FrmConsutarCfeSAT;
