/*
 * Adds the size and colour side to the breakdown window of a sale line: two selection boxes, the
 * grid's columns and the writing of a new row. The boxes show the rows of two lists read from the
 * database, and a choice is turned into its code, and back, by the row's position in its list. The
 * lists must therefore be loaded before a row is shown or written.
 */
#include "sales/UFrmManutencaoVendasProdutosGrade.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "sales/ModeloLinhasVenda.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace tulvar;
using tulvar::sales::TModeloLinhasVenda;

TFrmManutencaoVendasProdutoGrade* FrmManutencaoVendasProdutoGrade = nullptr;

namespace {

// The box's index is taken as the row in m. The colour box shows a model wrapped around
// ListarCores, so that wrapper must keep the list's row order. With nothing chosen the index is -1
// and no code is returned.
std::optional<qint64> CodigoEscolhido(const QComboBox* lista, const ui::ResultModel* m) {
    const int i = lista->currentIndex();
    if (i < 0 || i >= m->rowCount())
        return std::nullopt;
    return m->integer(i, m->fieldIndex(QStringLiteral("codigo")));
}

void EscolheCodigo(QComboBox* lista, const ui::ResultModel* m, std::optional<qint64> codigo) {
    int achado = -1;
    // Without a code the loop does not start, and the box ends up with no selection, as it does
    // for a code missing from the list. With codes 4, 7 and 9 in the list, 7 selects index 1.
    for (int i = 0; codigo && i < m->rowCount() && achado < 0; ++i)
        if (m->integer(i, m->fieldIndex(QStringLiteral("codigo"))) == codigo)
            achado = i;
    lista->setCurrentIndex(achado);
}

QString Quantia(const std::optional<Decimal>& d) {
    // A missing quantity stays blank, so it can be told from a stored zero.
    return d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString();
}

} // namespace

TFrmManutencaoVendasProdutoGrade::TFrmManutencaoVendasProdutoGrade(db::Connection& conexao,
                                                                   const sales::TLinhaDecomposicao& linha,
                                                                   QWidget* parent)
    : TDialogoDecomposicaoVenda(conexao, sales::TTipoDecomposicao::Grade, linha, parent) {
    setObjectName(QStringLiteral("FrmManutencaoVendasProdutoGrade"));
    setWindowTitle(QStringLiteral("Entrada Produtos Grade"));
    FrmManutencaoVendasProdutoGrade = this;
    Listartamanhos = new ui::ResultModel(this);
    Listartamanhos->setObjectName(QStringLiteral("Listartamanhos"));
    // The name is the one column, and column 0 is what a combo box shows by default. The code is
    // read from the result by field name and needs no column.
    Listartamanhos->setColumns({{QStringLiteral("nome"), QStringLiteral("Tamanho")}});
    ListarCores = new ui::ResultModel(this);
    ListarCores->setObjectName(QStringLiteral("ListarCores"));
    ListarCores->setColumns({{QStringLiteral("nome"), QStringLiteral("Cor")}});
    TModeloLinhasVenda::Passos cores;
    // The colour names go through a wrapping model so that each can carry a picture of its colour;
    // the sizes need none, and their list is used directly.
    cores.apresenta = [this](int l, const QString&, int papel) -> std::optional<QVariant> {
        if (papel == Qt::DecorationRole)
            return figuraDaCor(figuras_, *ListarCores, l, QStringLiteral("codigo"));
        return std::nullopt;
    };
    auto* modeloCores = new TModeloLinhasVenda(ListarCores, std::move(cores), this);

    codigo_tamanho = new QComboBox(this);
    codigo_tamanho->setObjectName(QStringLiteral("codigo_tamanho"));
    codigo_tamanho->setModel(Listartamanhos);
    codigo_cor = new QComboBox(this);
    codigo_cor->setObjectName(QStringLiteral("codigo_cor"));
    codigo_cor->setModel(modeloCores);
    codigo_cor->setIconSize(QSize(32, 20));
    codigo_cor->setMinimumWidth(200);
    editores->addWidget(new QLabel(QStringLiteral("Tamanho"), this), 0, 0);
    editores->addWidget(codigo_tamanho, 1, 0);
    editores->addWidget(new QLabel(QStringLiteral("Cor"), this), 0, 1);
    editores->addWidget(codigo_cor, 1, 1);

    TModeloLinhasVenda::Passos grade;
    grade.apresenta = [this](int l, const QString& campo, int papel) -> std::optional<QVariant> {
        // The "figura" column gets its picture from the row's codigo_cor, while the colour list
        // above looks it up by its own codigo.
        if (campo == u"figura" && papel == Qt::DecorationRole)
            return figuraDaCor(figuras_, *Tabela, l, QStringLiteral("codigo_cor"));
        // Only the displayed text is formatted; other roles keep what the model gives.
        if ((campo == u"qtd" || campo == u"qtd_devolvida") && papel == Qt::DisplayRole)
            return QVariant(Quantia(Tabela->decimal(l, Tabela->fieldIndex(campo))));
        return std::nullopt;
    };
    Monta({{QStringLiteral("nome_tamanho"), QStringLiteral("Tamanho")},
           {QStringLiteral("figura"), QStringLiteral(" ")},
           {QStringLiteral("nome_cor"), QString::fromUtf8("Descrição Cor")},
           {QStringLiteral("qtd"), QStringLiteral("QTD")},
           {QStringLiteral("qtd_devolvida"), QStringLiteral("QTD Dev.")}},
          new TModeloLinhasVenda(Tabela, std::move(grade), this));
}

TFrmManutencaoVendasProdutoGrade::~TFrmManutencaoVendasProdutoGrade() {
    tulvar::ui::markClosing(this);
    // A window built later takes over the pointer, so one that is destroyed clears it only if it
    // is still the one named there.
    if (FrmManutencaoVendasProdutoGrade == this)
        FrmManutencaoVendasProdutoGrade = nullptr;
}

void TFrmManutencaoVendasProdutoGrade::AbreListas() {
    // The pictures are dropped together with the colours they were made for, so a colour that has
    // changed is drawn again.
    figuras_.clear();
    Listartamanhos->setResult(sales::ListaTamanhosDecomposicao(conexao_));
    ListarCores->setResult(sales::ListaCoresDecomposicao(conexao_));
}

void TFrmManutencaoVendasProdutoGrade::LimpaEditores() {
    // An index of -1 is no selection, which CodigoEscolhido returns as no code. The focus goes to
    // the size, ready for the next entry.
    codigo_tamanho->setCurrentIndex(-1);
    codigo_cor->setCurrentIndex(-1);
    qtd->clear();
    codigo_tamanho->setFocus();
}

void TFrmManutencaoVendasProdutoGrade::MostraLinha(int linha) {
    const auto inteiro = [&](const char* c) -> std::optional<qint64> {
        // A negative row stands for no row: both codes come back empty, which clears the boxes,
        // and the quantity is blanked below without reading Tabela.
        if (linha < 0)
            return std::nullopt;
        return Tabela->integer(linha, Tabela->fieldIndex(QLatin1String(c)));
    };
    EscolheCodigo(codigo_tamanho, Listartamanhos, inteiro("codigo_tamanho"));
    EscolheCodigo(codigo_cor, ListarCores, inteiro("codigo_cor"));
    qtd->setText(linha < 0 ? QString()
                           : Quantia(Tabela->decimal(linha, Tabela->fieldIndex(QStringLiteral("qtd")))));
}

void TFrmManutencaoVendasProdutoGrade::HabilitaEditores(bool livre) {
    // Size and colour open only in the entry mode, even when livre is true. The quantity field is
    // not touched here.
    const bool entrada = Modo() == sales::TModoDecomposicao::Entrada;
    codigo_tamanho->setEnabled(entrada && livre);
    codigo_cor->setEnabled(entrada && livre);
}

std::optional<QString> TFrmManutencaoVendasProdutoGrade::GravaNova() {
    const QString t = qtd->text().trimmed();
    // An empty quantity is sent as 0 and unreadable text as no value; IncluiGradeDecomposicao
    // judges both, along with a missing size or colour. Its refusal text is handed back to the
    // caller, and an empty result means there was none.
    const std::optional<Decimal> q = t.isEmpty() ? std::optional<Decimal>(Decimal()) : parseScreenDecimal(t);
    const auto recusa =
        sales::IncluiGradeDecomposicao(conexao_, linha_, CodigoEscolhido(codigo_cor, ListarCores),
                                       CodigoEscolhido(codigo_tamanho, Listartamanhos), q);
    if (recusa)
        qtd->setFocus();
    return recusa;
}
