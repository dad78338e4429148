#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TCampoCodigoNome;

// "Relatório De Clientes": the customer lists of the ten report types, each as a page report
// or a plain dot-matrix listing, and the salesperson type's spreadsheet.
class TFrmRelatorioClientes : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmRelatorioClientes(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioClientes() override;

    QButtonGroup* tipo = nullptr;
    QButtonGroup* Ordem = nullptr;
    TCampoCodigoNome* campoCodigo = nullptr; // `codigo`, `nome`
    QLabel* LabelNome = nullptr;
    TCampoCodigoNome* campoGrupo = nullptr; // `codigo_grupo`, `nome_grupo`
    QComboBox* mes = nullptr;
    QLineEdit* de = nullptr;
    QLineEdit* ate = nullptr;
    QCheckBox* CheckAtualiza = nullptr;
    QProgressBar* processo = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QPushButton* cxButton1 = nullptr;

    QString NomeEmpresa;
    QString Estacao;
    tulvar::print::TextPrinter Impressora;
    // How a page report is output (the output dialog and the preview unless a test chose otherwise).
    std::function<void(tulvar::report::Report&)> Executa;
    // Where the spreadsheet is written (the user's temporary folder).
    QString PastaPlanilha;

    int tipoIndex() const;
    void setTipo(int index);

    void tipoPropertiesEditValueChanged();
    void confirmarClick();
    void cxButton1Click();

private:
    QGroupBox* montaTipo();
    QGroupBox* montaOrdem();
    QGroupBox* montaPeriodo();
    void executa(int t);
    void fichaVisita();
    void cartaCobranca();
    void filhosAniversariantes();
    void aniversariantes();
    void listas(int t);
    void mensagem(const QString& texto);
    std::optional<QDate> data(QLineEdit* e) const;
    bool vazia(QLineEdit* e) const;
    void cabecalho(tulvar::report::Report& r, const QString& obs = {}) const;
};

extern TFrmRelatorioClientes* FrmRelatorioClientes;
