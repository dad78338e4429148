#pragma once

#include "fiscal/ManifestoDestinatario.h"
#include "parties/JanelaRelatorio.h"

#include <QDate>

#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TModeloApresentado;
class TFrmMenu;

// What the screen needs of the station: the company of its fiscal settings and its way to the
// authority, both read when an operation needs them (a change of the settings reaches them).
struct TContextoManifesto {
    std::function<manifesto::TEmpresaManifesto()> empresa;
    manifesto::TClienteManifesto cliente;
};
// The main window's: `emitente_cnpj` and `emitente_uf` of its settings row, its NF-e connection.
TContextoManifesto ContextoManifesto(TFrmMenu& menu);

// "Manifestação do Destinatário": the NF-e issued to the company, listed by the day they joined
// the list, filled by the national distribution ("Consultar") and by imported files ("Importar
// XML"); the recipient's manifestation on the focused one ("Transmitir") and the download of its
// full XML (the grid's "Download do XML" column). Rows and events coloured by their state.
class TFrmManifestoDestinatario : public TJanelaRelatorio {
    Q_OBJECT
public:
    TFrmManifestoDestinatario(QWidget* parent, tulvar::db::Connection* conexao, TContextoManifesto contexto);
    ~TFrmManifestoDestinatario() override;

    QTabWidget* cxPageControl1 = nullptr; // the upper page "Manifestação"
    QLineEdit* chave = nullptr;
    QPushButton* btnImportarXML = nullptr; // the key field's button "Importar XML"
    QLineEdit* edtNumero = nullptr;
    QLineEdit* edtEmitente = nullptr;
    QLineEdit* edtEmissao = nullptr;
    QGroupBox* grpManifestacao = nullptr;
    QComboBox* manifestacao = nullptr;
    QPlainTextEdit* justificativa = nullptr;
    QPushButton* cxButton1 = nullptr; // "Transmitir"
    QList<QLabel*> legenda;
    QLineEdit* De = nullptr;
    QLineEdit* Ate = nullptr;
    QPushButton* BtnConsultar = nullptr;
    QTabWidget* cxPageControl2 = nullptr; // "NFe" and "Todas as Manifestações Desta Nota"
    QWidget* tabEventos = nullptr;
    QTableView* cxGrid1 = nullptr;
    QTableView* cxGrid2 = nullptr;
    TModeloApresentado* Notas = nullptr;
    TModeloApresentado* Eventos = nullptr;

    // The folder of the download and the file of the import (dialogs unless a test set them).
    std::function<QString(QWidget*)> EscolhePasta;
    std::function<QString(QWidget*)> EscolheArquivo;

    // The list of the period; the row of `focar` (else the one focused, else the first) focused.
    void ListarNotasPeriodo(std::optional<qint64> focar = std::nullopt);
    void carregaDadosdaGrid();
    void manifestacaoPropertiesChange();
    void BtnConsultarClick();
    void cxButton1Click();
    void DownloadXML(int linha);
    void ImportaDadosXML();

    // The row colours of a state: background and text.
    static std::pair<QColor, QColor> CoresEstado(const QString& status);

protected:
    bool enterAvanca(QWidget* w) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaPaginaManifestacao(QWidget* pagina);
    QTableView* grade(QWidget* pai, TModeloApresentado*& modelo, const char* nome);
    void linhaFocada();
    std::optional<qint64> pkFocado() const;
    QString textoFocado(const char* campo) const;

    TContextoManifesto contexto_;
    bool baixando_ = false;   // the column's button while a download runs
    bool relistando_ = false; // the focused row shown again: the focus left alone
};

extern TFrmManifestoDestinatario* FrmManifestoDestinatario;
