#pragma once

#include "platform/db/Connection.h"
#include "stock/EscritaXmlEntrada.h"
#include "stock/ItemXmlEntrada.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class TDelegadoItensEntrada;
class TModeloConferenciaXml;

// "Entrada De Produtos" (the supplier's name appended): the items of a supplier's NF-e beside the
// own product chosen for each. The own code is typed or searched; "Importar Produtos na Entrada
// [F2]" writes every link and item at once; "Não Importar Produtos, Incluir Manualmente depois
// [F3]" leaves the entry with its header alone.
class TFrmEntradaProdutos4 : public QDialog {
    Q_OBJECT
public:
    TFrmEntradaProdutos4(QWidget* parent, tulvar::db::Connection& conexao, qint64 numero,
                         tulvar::estoque::TFornecedorXml fornecedor, QList<tulvar::estoque::TItemXml> itens);
    ~TFrmEntradaProdutos4() override;

    QTableView* cxGrid1 = nullptr;
    QLabel* RodapeCustoTotal = nullptr; // the footer sum of "CUSTO_TOTAL"
    QPushButton* BtnImportar = nullptr;
    QPushButton* BtnNaoImportar = nullptr;
    TModeloConferenciaXml* DataSourceTmpProdutos = nullptr;

    // True once the items were written (the entry screen then opens the item grid).
    bool Importou = false;
    // The product register, modal, nothing taken back (tests replace it).
    std::function<void()> CadastroProdutos;

    void BtnImportarClick();
    void BtnNaoImportarClick();
    void PesquisaProduto();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void editado(int linha, const QString& campo, const QVariant& valor);
    void rodape();
    int linhaAtual() const;

    tulvar::db::Connection& conexao_;
    qint64 numero_;
    tulvar::estoque::TFornecedorXml fornecedor_;
    TDelegadoItensEntrada* delegado_ = nullptr;
};
