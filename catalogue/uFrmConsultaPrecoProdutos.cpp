/*
 * Shows a product search in a window of its own and opens the price lists of a product on a double
 * click. The search widget owns the grid and its rows; this window reads the current row from it
 * and decides whether there is anything to open.
 */
#include "catalogue/uFrmConsultaPrecoProdutos.h"

#include "catalogue/uFrmCadastro.h"
#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

TFrmConsultaPrecoProdutos* FrmConsultaPrecoProdutos = nullptr;

// The function lives in a static local and is returned by reference, so assigning to the result
// replaces the action for all windows of this class.
std::function<void(QWidget*, qint64)>& TFrmConsultaPrecoProdutos::AbreTabelaPreco() {
    static std::function<void(QWidget*, qint64)> f;
    return f;
}

TFrmConsultaPrecoProdutos::TFrmConsultaPrecoProdutos(QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Consulta De Preço Produtos"), parent, conexao) {
    setObjectName(QStringLiteral("FrmConsultaPrecoProdutos"));
    auto* v = new QVBoxLayout(this);
    Busca = new TBuscaProdutos(UsoBuscaProduto::ConsultaPreco, this->conexao(), this);
    v->addWidget(Busca);
    tulvar::ui::connectGuarded(Busca->grade, &QTableView::doubleClicked, this, [this] { gradeDblClick(); });
    instalaTeclas();
}

TFrmConsultaPrecoProdutos::~TFrmConsultaPrecoProdutos() {
    tulvar::ui::markClosing(this);
    if (FrmConsultaPrecoProdutos == this)
        FrmConsultaPrecoProdutos = nullptr;
}

// The search box is the one exception, so that Enter there is not taken as a move to the next
// field.
bool TFrmConsultaPrecoProdutos::enterAvanca(QWidget* w) const {
    return w != Busca->pesquisar_por;
}

void TFrmConsultaPrecoProdutos::gradeDblClick() {
    const int linha = Busca->linhaAtual();
    if (linha < 0)
        return;
    const tulvar::ui::ResultModel& m = *Busca->Produtos;
    // The flag is compared without blanks or case, so " s " counts as S; with any other value the
    // double click does nothing.
    if (m.text(linha, m.fieldIndex(QStringLiteral("usa_tabela_preco"))).trimmed().toUpper() !=
        QLatin1String("S"))
        return;
    const qint64 codigo = m.integer(linha, m.fieldIndex(QStringLiteral("codigo"))).value_or(0);
    if (AbreTabelaPreco())
        AbreTabelaPreco()(this, codigo);
    else
        MostraTabelasPreco(this, conexao(), codigo);
}

TFrmConsultaPrecoProdutos* AbreConsultaPrecoProdutos(QWidget* parent) {
    return MostraCadastro(FrmConsultaPrecoProdutos, parent);
}
