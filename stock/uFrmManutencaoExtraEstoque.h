#pragma once

#include "catalogue/JanelaCatalogo.h"

#include <QString>

#include <optional>

class QPushButton;
class QStatusBar;
class QTableView;
class TDelegadoExtraEstoque;
class TModeloLinhas;
namespace tulvar::ui {
class ResultModel;
}

// "Manutenção Extra De Estoque": every manual stock movement ever recorded, the newest at the
// bottom and older ones read as the grid scrolls up; a new movement, its product, quantity,
// values, type and reason typed in the grid while it is not posted; posting, undoing, deleting,
// and finding one by its number.
class TFrmManutencaoExtraEstoque : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmManutencaoExtraEstoque(QWidget* parent, tulvar::db::Connection* conexao, QString usuario);
    ~TFrmManutencaoExtraEstoque() override;

    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* lancar = nullptr;
    QPushButton* estornar = nullptr;
    QPushButton* pesquisar = nullptr;
    QTableView* GridProdutosExtra = nullptr;
    tulvar::ui::ResultModel* ProdutosExtrA = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // A code typed that is not a product, until the focus leaves the cell.
    bool CodigoNaoEncontrado = false;

    // The movement the cursor is on.
    std::optional<qint64> LancamentoAtual() const;
    // Posts the current movement: false when it has no product. Undoes it: always true.
    bool Lanca();
    bool Estorna();
    void HabilitaBotoes();

    void incluirClick();
    void excluirClick();
    void lancarClick();
    void estornarClick();
    // The movement search ("Pesquisa Extra De Estoque") and the product search of the code cell.
    void PesquisaMovimento();
    void PesquisaProduto();

protected:
    void showEvent(QShowEvent* e) override;
    void teclaEsc() override;
    bool enterAvanca(QWidget* w) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaBotoes();
    void montaGrade();
    void abre();
    void grava(int linha, const QString& campo, const QVariant& valor);
    void codigoDigitado(qint64 lancamento, const QString& texto);
    // The grid read again with the cursor on `lancamento` (else the newest), the cell of `campo`
    // opened for editing when given; after the editor that wrote has let go of its cell.
    void vaPara(std::optional<qint64> lancamento, const QString& campo = QString());
    void releiaDepois(qint64 lancamento, const QString& campo = QString());
    QString carimbo() const;
    bool tecla(QKeyEvent* k);

    QString usuario_;
    TModeloLinhas* modelo_ = nullptr;
    TDelegadoExtraEstoque* delegado_ = nullptr;
    QWidget* editor_ = nullptr;
    QString campoEditor_;
};

extern TFrmManutencaoExtraEstoque* FrmManutencaoExtraEstoque;
