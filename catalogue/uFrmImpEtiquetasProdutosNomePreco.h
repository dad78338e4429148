#pragma once

#include "catalogue/EtiquetasNomePreco.h"
#include "catalogue/JanelaCatalogo.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
namespace tulvar::ui {
class ResultModel;
}

// "Etiquetas Produtos Nome/Preço": name and price labels on label printers, from a list kept in
// the station's work table (typed products or all products of a supplier); printing empties it.
class TFrmImpEtiquetasProdutosNomePreco : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmImpEtiquetasProdutosNomePreco(QWidget* parent = nullptr,
                                               tulvar::db::Connection* conexao = nullptr,
                                               const QString& estacao = QString());
    ~TFrmImpEtiquetasProdutosNomePreco() override;

    QRadioButton* individuais = nullptr;
    QRadioButton* fornecedores = nullptr;
    QLineEdit* codigo = nullptr;
    QToolButton* codigoBotao = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* preco = nullptr;
    QLineEdit* qtd_copias = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QLineEdit* codigo_fornecedor = nullptr;
    QToolButton* fornecedorBotao = nullptr;
    QLineEdit* nome_fornecedor = nullptr;
    QPushButton* importar = nullptr;
    QComboBox* modelo = nullptr;
    QGroupBox* mensagem = nullptr;
    QLineEdit* linha1 = nullptr;
    QLineEdit* linha2 = nullptr;
    QLineEdit* linha3 = nullptr;
    QDoubleSpinBox* SpnEsquerda = nullptr;
    QDoubleSpinBox* SpnTopo = nullptr;
    QCheckBox* mostra_preview = nullptr;
    QTableView* grade = nullptr;
    tulvar::ui::ResultModel* Etiquetas = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    QString Tabela; // the work table
    QString NomeEmpresa;
    QString Logo;
    // How the report is output; the default asks the output dialog (preview first when ticked).
    std::function<void(tulvar::report::Report&)> Executa;

    // Appends a row the way the purchase entry does (name split 45 / 30 / 15).
    void AdicionaItem(qint64 codigo, const QString& nome, int copias, const tulvar::Decimal& preco);

    void incluirClick();
    void excluirClick();
    void importarClick();
    void confirmarClick();
    void codigoExit();
    void codigo_fornecedorExit();
    void codigoPropertiesButtonClick();
    void fornecedorPropertiesButtonClick();
    void AtualizaLista();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraTipo();
    void precoDe(const tulvar::db::Result& r, int linha);
};

extern TFrmImpEtiquetasProdutosNomePreco* FrmImpEtiquetasProdutosNomePreco;
// Opened or brought forward; created on `conexao` (none: the program's connection).
TFrmImpEtiquetasProdutosNomePreco*
AbreImpEtiquetasProdutosNomePreco(QWidget* parent, tulvar::db::Connection* conexao = nullptr);
