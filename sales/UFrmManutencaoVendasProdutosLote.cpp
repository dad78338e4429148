/*
 * Splits one sale line into lots, each with its quantity. AbreListas reads the product's lots into
 * ListarLotes, which feeds the combo, while the rows already entered stay in the base's Tabela and
 * feed the grid. MostraLinha carries a grid row into the editors, and GravaNova carries the
 * editors to the insert routine and hands its refusal back to the base. Fields are found by name,
 * so the results must keep the columns pk, lote, validade and qtd.
 */
#include "sales/UFrmManutencaoVendasProdutosLote.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "sales/ModeloLinhasVenda.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace tulvar;
using tulvar::sales::TModeloLinhasVenda;

TFrmManutencaoVendasProdutoLote* FrmManutencaoVendasProdutoLote = nullptr;

namespace {
// Two decimals, with a half going to the even digit: 2.345 rounds to 2.34 and 2.355 to 2.36. A
// missing value gives empty text, not zero.
QString Quantia(const std::optional<Decimal>& d) {
    return d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString();
}
} // namespace

TFrmManutencaoVendasProdutoLote::TFrmManutencaoVendasProdutoLote(db::Connection& conexao,
                                                                 const sales::TLinhaDecomposicao& linha,
                                                                 QWidget* parent)
    : TDialogoDecomposicaoVenda(conexao, sales::TTipoDecomposicao::Lote, linha, parent) {
    setObjectName(QStringLiteral("FrmManutencaoVendasProdutoLote"));
    setWindowTitle(QStringLiteral("Entrada Produtos Lote"));
    FrmManutencaoVendasProdutoLote = this;
    ListarLotes = new ui::ResultModel(this);
    ListarLotes->setObjectName(QStringLiteral("ListarLotes"));
    ListarLotes->setColumns({{QStringLiteral("lote"), QStringLiteral("Lote")}});
    TModeloLinhasVenda::Passos lotes;
    // Each lot with its expiry and its stock.
    lotes.apresenta = [this](int l, const QString&, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole)
            return std::nullopt;
        const auto validade = ListarLotes->date(l, ListarLotes->fieldIndex(QStringLiteral("validade")));
        // A lot without an expiry date keeps both separators, with nothing between them.
        return QVariant(ListarLotes->text(l, ListarLotes->fieldIndex(QStringLiteral("lote"))) +
                        QStringLiteral(" \\ ") + (validade ? formatDate(*validade) : QString()) +
                        QStringLiteral(" \\ ") +
                        Quantia(ListarLotes->decimal(l, ListarLotes->fieldIndex(QStringLiteral("qtd")))));
    };
    lote_pk = new QComboBox(this);
    lote_pk->setObjectName(QStringLiteral("lote_pk"));
    // The combo's rows stand for rows of ListarLotes, so a combo index is used as a row number
    // there by MostraLinha and GravaNova.
    lote_pk->setModel(new TModeloLinhasVenda(ListarLotes, std::move(lotes), this));
    lote_pk->setMinimumWidth(260);
    editores->addWidget(new QLabel(QStringLiteral("Lote\\Validade\\Estoque"), this), 0, 0);
    editores->addWidget(lote_pk, 1, 0);

    TModeloLinhasVenda::Passos grade;
    grade.apresenta = [this](int l, const QString& campo, int papel) -> std::optional<QVariant> {
        if ((campo == u"qtd" || campo == u"qtd_devolvida") && papel == Qt::DisplayRole)
            return QVariant(Quantia(Tabela->decimal(l, Tabela->fieldIndex(campo))));
        return std::nullopt;
    };
    Monta({{QStringLiteral("lote"), QStringLiteral("Lote")},
           {QStringLiteral("validade"), QStringLiteral("Validade")},
           {QStringLiteral("qtd"), QStringLiteral("QTD")},
           {QStringLiteral("qtd_devolvida"), QStringLiteral("QTD Dev.")}},
          new TModeloLinhasVenda(Tabela, std::move(grade), this));
}

TFrmManutencaoVendasProdutoLote::~TFrmManutencaoVendasProdutoLote() {
    tulvar::ui::markClosing(this);
    // A later dialog may have taken the pointer over; then it must stay as it is.
    if (FrmManutencaoVendasProdutoLote == this)
        FrmManutencaoVendasProdutoLote = nullptr;
}

void TFrmManutencaoVendasProdutoLote::AbreListas() {
    ListarLotes->setResult(sales::LotesComEstoqueLinha(conexao_, linha_.codigo_produto));
}

void TFrmManutencaoVendasProdutoLote::LimpaEditores() {
    // Index -1 is no choice, which GravaNova turns into an empty pk.
    lote_pk->setCurrentIndex(-1);
    qtd->clear();
    lote_pk->setFocus();
}

void TFrmManutencaoVendasProdutoLote::MostraLinha(int linha) {
    const auto pk =
        linha < 0 ? std::nullopt : Tabela->integer(linha, Tabela->fieldIndex(QStringLiteral("lote_pk")));
    int achado = -1;
    // The test of pk comes first because two empty optionals compare equal: without it, a lot
    // lacking a key would match a row lacking one. A lot that is not in the list leaves -1, and
    // the combo shows no choice.
    for (int i = 0; pk && i < ListarLotes->rowCount() && achado < 0; ++i)
        if (ListarLotes->integer(i, ListarLotes->fieldIndex(QStringLiteral("pk"))) == pk)
            achado = i;
    lote_pk->setCurrentIndex(achado);
    qtd->setText(linha < 0 ? QString()
                           : Quantia(Tabela->decimal(linha, Tabela->fieldIndex(QStringLiteral("qtd")))));
}

void TFrmManutencaoVendasProdutoLote::HabilitaEditores(bool livre) {
    // The lot can be changed just in entry mode; the quantity field is not touched here.
    lote_pk->setEnabled(Modo() == sales::TModoDecomposicao::Entrada && livre);
}

std::optional<QString> TFrmManutencaoVendasProdutoLote::GravaNova() {
    std::optional<qint64> pk;
    const int i = lote_pk->currentIndex();
    if (i >= 0 && i < ListarLotes->rowCount())
        pk = ListarLotes->integer(i, ListarLotes->fieldIndex(QStringLiteral("pk")));
    const QString t = qtd->text().trimmed();
    // An empty field counts as zero, so it reaches the insert as a value and not as a missing
    // quantity.
    const std::optional<Decimal> q = t.isEmpty() ? std::optional<Decimal>(Decimal()) : parseScreenDecimal(t);
    const auto recusa = sales::IncluiLoteDecomposicao(conexao_, linha_, pk, q);
    if (recusa) {
        // The focus follows the first word of the refusal: a text beginning with "Lote" goes to
        // the combo, any other to the quantity. Rewording those messages can therefore move the
        // focus.
        if (recusa->startsWith(QStringLiteral("Lote")))
            lote_pk->setFocus();
        else
            qtd->setFocus();
    }
    return recusa;
}
