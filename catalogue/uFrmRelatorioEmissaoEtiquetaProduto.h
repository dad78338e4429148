#pragma once

#include "catalogue/EtiquetasFolha.h"
#include "catalogue/JanelaCatalogo.h"

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Emissão De Etiquetas De Produtos": labels on adhesive sheets from a list of products and label
// counts, starting on any label of the first sheet.
class TFrmRelatorioEmissaoEtiquetaProduto : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmRelatorioEmissaoEtiquetaProduto(QWidget* parent = nullptr,
                                                 tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioEmissaoEtiquetaProduto() override;

    enum ColunaLista { ColCodigo, ColProduto, ColQtd, ColValor };
    QTableWidget* ClientDataSet1 = nullptr;
    QSpinBox* primeira_folha_linha = nullptr;
    QSpinBox* primeira_folha_coluna = nullptr;
    QDoubleSpinBox* margem_esquerda = nullptr;
    QDoubleSpinBox* margem_superior = nullptr;
    QComboBox* modelo = nullptr;
    QComboBox* preco = nullptr; // 0 "à Vista", 1 "á Prazo"
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    // The station of the scratch table and the company printed on the labels.
    QString Estacao = QStringLiteral("1");
    QString NomeEmpresa;
    // How the report is output (the output dialog unless a caller chose otherwise).
    std::function<void(tulvar::report::Report&)> Executa;

    // Appends a filled row (the purchase entry's road).
    void AdicionaItem(qint64 codigo, const QString& produto, int qtd, const tulvar::Decimal& valor);
    QList<ItemEtiquetaFolha> Itens() const;

    void incluirClick();
    void excluirClick();
    void confirmarClick();
    // A typed code of the list's current row.
    void codigoDigitado(int linha);
    void pesquisaProduto(int linha);

protected:
    bool enterAvanca(QWidget* w) const override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void preencheLinha(int linha, const QString& codigo, const QString& produto,
                       const tulvar::Decimal& valor);
    bool preenchendo_ = false;
};

extern TFrmRelatorioEmissaoEtiquetaProduto* FrmRelatorioEmissaoEtiquetaProduto;
// Opened or brought forward; created on `conexao` (none: the program's connection).
TFrmRelatorioEmissaoEtiquetaProduto*
AbreRelatorioEmissaoEtiquetaProduto(QWidget* parent, tulvar::db::Connection* conexao = nullptr);
