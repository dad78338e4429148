/*
 * Shows the item lines of one stored sale in a grid and turns cell edits, product searches and
 * button clicks into database writes followed by a fresh read. The constructor gives the line
 * model callbacks for editability, saving, colours and display text. A saved cell goes through
 * Grava, which parses it and in most cases hands the columns to Escreve. After a read, AposReler
 * refreshes the kit hints and HabilitaBotoes sets the buttons from the focused line and the sale's
 * booked flag. Function keys press the same buttons, and the return actions come from a
 * process-wide table looked up at click time.
 */
#include "sales/uFrmManutencaoVendas2.h"

#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "pos/DelegadoPesquisaVenda.h"
#include "sales/DecomposicaoVenda.h"
#include "sales/ModeloLinhasVenda.h"
#include "sales/UFrmManutencaoVendasProdutosGrade.h"
#include "sales/UFrmManutencaoVendasProdutosLote.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using tulvar::sales::TModeloLinhasVenda;

// The static is built on the first call and shared by the whole process. An action installed
// through this reference is therefore seen by windows already open, but their buttons enable only
// when HabilitaBotoes next runs.
TOperacoesItensVenda& OperacoesItensVenda() {
    static TOperacoesItensVenda o;
    return o;
}

namespace {

// Set when a code cell opens on a new line or a code is not found, and cleared once the current
// cell leaves the code column.
const QString kTecleF6 = QStringLiteral("Tecle [F6] Para Pesquisar");

// Delegate for the code column alone: it caps the typed length and gives GravaTextoMudado the
// first chance to store the text.
class TDelegadoCodigo : public pos::TDelegadoPesquisaVenda {
public:
    using pos::TDelegadoPesquisaVenda::TDelegadoPesquisaVenda;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = pos::TDelegadoPesquisaVenda::createEditor(pai, o, i);
        // The base class may return some other widget, or none, and the cast then gives null and
        // skips the limit. Thirteen digits fit easily in the 64-bit integer the code is later
        // converted to.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(13);
        return w;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        // The base class's own write runs only when GravaTextoMudado returns false, so it acts as
        // the fallback and not as a second save.
        if (!sales::GravaTextoMudado(editor, m, i))
            pos::TDelegadoPesquisaVenda::setModelData(editor, m, i);
    }
};

// An absent number becomes an invalid QVariant, which ComTotal counts as zero when the column is a
// price or quantity.
QVariant Valor(const std::optional<Decimal>& d) {
    return d ? QVariant::fromValue(*d) : QVariant();
}
QVariant Texto(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QPushButton* Botao(QWidget* pai, QGridLayout* g, const char* nome, const QString& texto, int linha,
                   int coluna) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter could then press
    // one while the user is working in the grid.
    b->setAutoDefault(false);
    g->addWidget(b, linha, coluna);
    return b;
}

// The order matters because the constructor addresses columns by position: 0 gets the code
// delegate, 1 stretches, and everything from 11 (devolvido) on is hidden. Inserting a column means
// adjusting those numbers too.
const QList<ui::ResultModel::Column>& Colunas() {
    static const QList<ui::ResultModel::Column> c{
        {QStringLiteral("codigo_produto"), QString::fromUtf8("Código")},
        {QStringLiteral("nome_produto"), QStringLiteral("Produto")},
        {QStringLiteral("un"), QStringLiteral("UN")},
        {QStringLiteral("valor_un"), QStringLiteral("Valor UN")},
        {QStringLiteral("qtd"), QStringLiteral("QTD")},
        {QStringLiteral("desconto"), QStringLiteral("Desconto")},
        {QStringLiteral("valor_total"), QStringLiteral("Valor Total")},
        {QStringLiteral("qtd_devolvida"), QStringLiteral("QTD Dev.")},
        {QStringLiteral("data_devolucao"), QString::fromUtf8("Data Devolução")},
        {QStringLiteral("data_estornado"), QStringLiteral("Data Estornado")},
        {QStringLiteral("pk"), QStringLiteral(" ")},
        {QStringLiteral("devolvido"), QStringLiteral("devolvido")},
        {QStringLiteral("grade"), QStringLiteral("grade")},
        {QStringLiteral("lote"), QStringLiteral("lote")},
        {QStringLiteral("estornado"), QStringLiteral("estornado")},
        {QStringLiteral("tipo"), QStringLiteral("tipo")}};
    return c;
}

} // namespace

// The order of construction matters. The callbacks must exist before MontaGrade takes them, and
// the buttons before the final Releia, because AposReler leads to HabilitaBotoes, which
// dereferences them. The sale and the parameters are copied, so later changes to the caller's
// objects do not reach this window.
TFrmManutencaoVendas2::TFrmManutencaoVendas2(db::Connection& conexao, const Venda& venda,
                                             const Parametros& parametros, QWidget* parent)
    : TJanelaLinhasVenda(conexao, venda.numero, QStringLiteral("vendas2"), parent), venda_(venda),
      parametros_(parametros) {
    setObjectName(QStringLiteral("FrmManutencaoVendas2"));
    setWindowTitle(QString::fromUtf8("Manutenção De Vendas - Produtos"));
    auto* v = new QVBoxLayout(this);

    TModeloLinhasVenda::Passos passos;
    // Evaluated per cell from the live venda_, so a sale marked as booked changes the answer at
    // once. An empty devolvido counts as "N", and pk is refused whatever ColunaItemEditavel says.
    passos.editavel = [this](int linha, const QString& campo) {
        return sales::ColunaItemEditavel(
                   campo,
                   {venda_.lancado,
                    Campo(linha, "devolvido").isEmpty() ? QStringLiteral("N") : Campo(linha, "devolvido"),
                    parametros_.BloqVU}) &&
               campo != u"pk";
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        Grava(linha, campo, valor);
    };
    passos.pintura = [this](int linha) -> std::optional<TModeloLinhasVenda::Pintura> {
        // Reversal is tested before return, so a line with both flags set to "S" is painted red
        // and not yellow.
        if (Campo(linha, "estornado") == QLatin1String("S"))
            return TModeloLinhasVenda::Pintura{QColor(Qt::red), QColor(Qt::yellow), true};
        if (Campo(linha, "devolvido") == QLatin1String("S"))
            return TModeloLinhasVenda::Pintura{QColor(Qt::yellow), QColor(Qt::black), true};
        return std::nullopt;
    };
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (campo == u"nome_produto") {
            if (papel == Qt::DisplayRole)
                return QVariant(Campo(linha, "nome_produto").toUpper());
            if (papel == Qt::ToolTipRole || papel == Qt::DecorationRole) {
                // The icon and the tooltip rest on the same hint, so they appear together or not
                // at all. InformaProdutosKit answers from the cached map, which keeps database
                // queries out of painting.
                const auto pk = ChaveLinha(linha);
                const auto dica = pk ? InformaProdutosKit(Campo(linha, "tipo"), *pk) : std::nullopt;
                if (!dica)
                    return std::nullopt;
                if (papel == Qt::ToolTipRole)
                    return QVariant(*dica);
                return QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation));
            }
        }
        if (papel == Qt::DisplayRole && (campo == u"valor_un" || campo == u"qtd" || campo == u"valor_total" ||
                                         campo == u"desconto" || campo == u"qtd_devolvida")) {
            const auto d = Vendas2->decimal(linha, Vendas2->fieldIndex(campo));
            // A missing discount or returned quantity shows blank, while a missing price, quantity
            // or total shows as zero with two decimals. Half-even rounding applies to the display:
            // 2.345 shows as 2.34 and 2.355 as 2.36.
            if (!d && (campo == u"desconto" || campo == u"qtd_devolvida"))
                return QVariant(QString());
            return QVariant(formatDecimal(d.value_or(Decimal()), 2, Rounding::HalfEven));
        }
        return std::nullopt;
    };
    GridVendas2 = MontaGrade("GridVendas2", "Vendas2", Colunas(), std::move(passos));
    // Vendas2 is an alias of the base class's row model. The display callback and ComTotal
    // dereference it, so it has to be set before lines are shown or edited.
    Vendas2 = linhas_;
    GridVendas2->setItemDelegate(new sales::TDelegadoLinhasVenda(GridVendas2));
    // In Qt a column's delegate takes precedence over the one set for the whole view, so column 0
    // uses this one and the other columns keep the general delegate.
    GridVendas2->setItemDelegateForColumn(
        0, new TDelegadoCodigo([this] { PesquisaProduto(); }, this, GridVendas2));
    // The hidden columns have to stay in the model: Campo reads them for the colours, the kit hint
    // and the button states.
    for (int c = 11; c < Colunas().size(); ++c)
        GridVendas2->setColumnHidden(c, true);
    GridVendas2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    v->addWidget(GridVendas2, 1);

    acoes = new QGroupBox(QString::fromUtf8("Ações"), this);
    acoes->setObjectName(QStringLiteral("acoes"));
    auto* g = new QGridLayout(acoes);
    incluir = Botao(acoes, g, "incluir", QStringLiteral(" &Incluir - [F2] "), 0, 0);
    excluir = Botao(acoes, g, "excluir", QStringLiteral("&Excluir - [F3] "), 0, 1);
    lote = Botao(acoes, g, "lote", QStringLiteral("&Lote - [F4] "), 0, 2);
    grade = Botao(acoes, g, "grade", QStringLiteral("&Grade - [F5] "), 0, 3);
    devolucao = Botao(acoes, g, "devolucao", QString::fromUtf8("&Devolução - [F7]"), 0, 4);
    Estorna_Devolucao = Botao(acoes, g, "Estorna_Devolucao", QStringLiteral("&Estornar - [F8]"), 0, 5);
    // With vouchers on, a second row holds the voucher's reprint.
    imprime_devolucao = Botao(acoes, g, "imprime_devolucao", QString::fromUtf8("Reimprimir Devolução"), 1, 0);
    imprime_devolucao->setVisible(parametros_.controlar_credito_pdv);
    v->addWidget(acoes);
    StatusBar0 = new QLabel(this);
    StatusBar0->setObjectName(QStringLiteral("StatusBar0"));
    v->addWidget(StatusBar0);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    ui::connectGuarded(lote, &QPushButton::clicked, this, [this] { loteClick(); });
    ui::connectGuarded(grade, &QPushButton::clicked, this, [this] { gradeClick(); });
    // Takes a pointer to a member of the table instead of the function itself. The slot is read at
    // each click, so an action installed after this window opened is found, and an empty one does
    // nothing.
    const auto opera = [this](std::function<void(TFrmManutencaoVendas2&)> TOperacoesItensVenda::*op) {
        return [this, op] {
            if (const auto& f = OperacoesItensVenda().*op)
                f(*this);
        };
    };
    ui::connectGuarded(devolucao, &QPushButton::clicked, this, opera(&TOperacoesItensVenda::devolucao));
    ui::connectGuarded(Estorna_Devolucao, &QPushButton::clicked, this,
                       opera(&TOperacoesItensVenda::Estorna_Devolucao));
    ui::connectGuarded(imprime_devolucao, &QPushButton::clicked, this,
                       opera(&TOperacoesItensVenda::imprime_devolucao));
    // The button states depend on the line only, so moving sideways within a row skips the
    // refresh. The connection belongs to the grid's present selection model; giving the grid
    // another model would create a new selection model that this does not follow.
    ui::connectGuarded(GridVendas2->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual, const QModelIndex& antes) {
                           if (atual.row() != antes.row())
                               HabilitaBotoes();
                           if (modelo_->campo(atual.column()) != u"codigo_produto")
                               StatusBar0->clear();
                       });
    // HabilitaBotoes does not touch these two buttons. They get their first state from the sale
    // here and are handed to the base class through these pointers.
    botaoIncluir_ = incluir;
    botaoExcluir_ = excluir;
    incluir->setEnabled(venda_.lancado == QLatin1String("N"));
    excluir->setEnabled(venda_.lancado == QLatin1String("N"));
    resize(1000, 480);
    Releia();
}

// Marks the window as closing before its parts are destroyed. eventFilter tests that mark first,
// so late events no longer reach the grid or the model.
TFrmManutencaoVendas2::~TFrmManutencaoVendas2() {
    tulvar::ui::markClosing(this);
}

// Gives no hint for a line whose tipo is not "K". A kit whose key is absent from the map still
// gets a text, so its icon appears and says that nothing is linked.
std::optional<QString> TFrmManutencaoVendas2::InformaProdutosKit(const QString& tipo, qint64 pk) const {
    if (tipo != QLatin1String("K"))
        return std::nullopt;
    return dicasKit_.value(pk, QStringLiteral("Nenhum produto vinculado ao kit."));
}

// The hints are replaced as a whole for the sale at each read, so keys of deleted lines do not
// linger in the map.
void TFrmManutencaoVendas2::AposReler() {
    dicasKit_ = sales::DicasKit(conexao_, venda_.numero);
    HabilitaBotoes();
}

// Changes only this window's copy of the sale. Cells follow immediately because the editability
// callback reads it, while the line buttons change at the next HabilitaBotoes.
void TFrmManutencaoVendas2::MarcaLancada() {
    venda_.lancado = QStringLiteral("S");
}

// Works out the buttons for the focused line, or from a default TBotoesItem when no line has
// focus. Besides the display this feeds logic: verifica_qtd_devolvidas reads the enabled state of
// grade and lote to decide which sums count.
void TFrmManutencaoVendas2::HabilitaBotoes() {
    const int l = LinhaFocada();
    const sales::TBotoesItem b =
        l < 0 ? sales::TBotoesItem{}
              : sales::BotoesItem(venda_.lancado, Campo(l, "devolvido"), Campo(l, "lote"), Campo(l, "grade"));
    const TOperacoesItensVenda& ops = OperacoesItensVenda();
    // The returns come with their own work: until it installs them the buttons keep their state
    // for it and stay disabled.
    devolucao->setProperty("estado", b.devolucao);
    Estorna_Devolucao->setProperty("estado", b.estorna);
    imprime_devolucao->setProperty("estado", b.imprime);
    devolucao->setEnabled(b.devolucao && bool(ops.devolucao));
    Estorna_Devolucao->setEnabled(b.estorna && bool(ops.Estorna_Devolucao));
    imprime_devolucao->setEnabled(b.imprime && bool(ops.imprime_devolucao));
    lote->setEnabled(b.lote);
    grade->setEnabled(b.grade);
}

// Common exit for edits of the line's own columns. A false result from GravaLinhaItem is handled
// as a sale that has been booked in the meantime, and the re-read with its focus request is then
// skipped.
void TFrmManutencaoVendas2::Escreve(qint64 pk, const QVariantMap& valores, const QString& focaCampo,
                                    bool abre) {
    if (!sales::GravaLinhaItem(conexao_, pk, valores)) {
        VendaJaLancada();
        return;
    }
    ReleiaDepois(pk, focaCampo, abre);
}

// Adds the line total to a set of changes, taking price and quantity from the changes first and
// from the shown row otherwise. With a row of price 10 and quantity 2, changing the quantity to 3
// passes 10 and 3 to TotalLinhaItem. When that gives no total, valor_total is left out and the
// stored one stays.
QVariantMap TFrmManutencaoVendas2::ComTotal(int linha, QVariantMap valores) const {
    const auto atual = [&](const char* campo) {
        const QString c = QLatin1String(campo);
        // A column present but invalid means it is being emptied, so it counts as zero and must
        // not fall back to the row's old value.
        if (valores.contains(c))
            return valores.value(c).isValid() ? valores.value(c).value<Decimal>() : Decimal();
        return Vendas2->decimal(linha, Vendas2->fieldIndex(c)).value_or(Decimal());
    };
    if (const auto t = sales::TotalLinhaItem(atual("valor_un"), atual("qtd"), parametros_.ModoArredondar))
        valores.insert(QStringLiteral("valor_total"), QVariant::fromValue(*t));
    return valores;
}

// Fills the line from a typed code. An empty code clears the product columns, an unknown one
// clears them and asks for the code cell again, and a known one brings name, unit, cost and price.
// CodigoNaoEncontrado is reset on each entry, so it describes the latest attempt only.
void TFrmManutencaoVendas2::CodigoProdutoDigitado(int linha, const QString& texto) {
    CodigoNaoEncontrado = false;
    const auto pk = ChaveLinha(linha);
    if (!pk)
        return;
    // The price becomes zero while the other columns become empty. The quantity is not listed, so
    // a line with quantity 5 keeps it and ComTotal passes 0 and 5 on.
    const QVariantMap limpa{{QStringLiteral("codigo_produto"), QVariant()},
                            {QStringLiteral("nome_produto"), QVariant()},
                            {QStringLiteral("un"), QVariant()},
                            {QStringLiteral("custo_un"), QVariant()},
                            {QStringLiteral("aliquota"), QVariant()},
                            {QStringLiteral("valor_un"), QVariant::fromValue(Decimal())}};
    const QString codigo = texto.trimmed();
    if (codigo.isEmpty()) {
        Escreve(*pk, ComTotal(linha, limpa), QString(), false);
        return;
    }
    const auto p = sales::LeProdutoItem(conexao_, codigo);
    if (!p) {
        Escreve(*pk, ComTotal(linha, limpa), QStringLiteral("codigo_produto"), true);
        Alerta(QString::fromUtf8("Código Não Encontrado !"));
        CodigoNaoEncontrado = true;
        StatusBar0->setText(kTecleF6);
        return;
    }
    QVariantMap v{{QStringLiteral("codigo_produto"), codigo.toLongLong()},
                  {QStringLiteral("nome_produto"), p->nome},
                  {QStringLiteral("un"), Texto(p->un)}};
    if (p->usaTabelaPreco) {
        const TTabelaPrecoEscolhida t = EscolheTabelaPreco(this, conexao_, codigo.toLongLong());
        if (t.resultado == TResultadoTabelaPreco::SemTabelas) {
            Alerta(
                QString::fromUtf8("Nenhuma Tabela de Preço Cadastrada Para esse produto, Favor Verificar"));
            Escreve(*pk, limpa, QString(), false);
            return;
        }
        // Any other outcome adds neither price nor quantity, and ComTotal then works from the
        // values already in the row.
        if (t.resultado == TResultadoTabelaPreco::Escolhida) {
            v.insert(QStringLiteral("valor_un"), Valor(t.preco));
            v.insert(QStringLiteral("qtd"), Valor(t.qtd));
        }
    } else if (const auto preco = sales::PrecoPorTipo(*p, venda_.tipo)) {
        v.insert(QStringLiteral("valor_un"), QVariant::fromValue(*preco));
    }
    v.insert(QStringLiteral("custo_un"), Valor(p->custo));
    if (!p->aliquota.isEmpty())
        v.insert(QStringLiteral("aliquota"), p->aliquota);
    // Two cells forward, over the name and the unit that do not open.
    Escreve(*pk, ComTotal(linha, v), QStringLiteral("valor_un"), false);
}

// Replaces the focused line's product with one picked in the search window. It needs an unbooked
// sale and a line with a key; a cancelled search or a product that cannot be read writes nothing.
void TFrmManutencaoVendas2::PesquisaProduto() {
    if (venda_.lancado != QLatin1String("N"))
        return;
    const auto pk = ChaveLinha(LinhaFocada());
    if (!pk)
        return;
    // The row and its key are taken before the open editor is dropped and the search runs, so the
    // result goes to the line where the search began.
    const int linha = LinhaFocada();
    sales::AbandonaEdicao(GridVendas2);
    const auto cod = PesquisaCodigo(QStringLiteral("produtos"), QStringLiteral("nome, codigo"),
                                    {QStringLiteral("Nome"), QString::fromUtf8("Código")},
                                    QStringLiteral("Pesquisa De Produtos"));
    if (!cod)
        return;
    const auto p = sales::LeProdutoItem(conexao_, QString::number(*cod));
    if (!p)
        return;
    // The price list is not offered on this path.
    QVariantMap v{{QStringLiteral("codigo_produto"), *cod},
                  {QStringLiteral("nome_produto"), p->nome},
                  {QStringLiteral("un"), Texto(p->un)}};
    if (const auto preco = sales::PrecoPorTipo(*p, venda_.tipo))
        v.insert(QStringLiteral("valor_un"), QVariant::fromValue(*preco));
    v.insert(QStringLiteral("custo_un"), Valor(p->custo));
    if (!p->aliquota.isEmpty())
        v.insert(QStringLiteral("aliquota"), p->aliquota);
    // Asks for the price cell to be opened as well, whereas a typed code only moves to it.
    Escreve(*pk, ComTotal(linha, v), QStringLiteral("valor_un"), true);
}

// Entry point for an edited cell. The column decides the route: code, date, returned quantity or
// plain number. Text that cannot be parsed raises a message and returns before any write.
void TFrmManutencaoVendas2::Grava(int linha, const QString& campo, const QVariant& valor) {
    const auto pk = ChaveLinha(linha);
    if (!pk)
        return;
    if (campo == u"codigo_produto") {
        CodigoProdutoDigitado(linha, valor.toString());
        return;
    }
    const QString t = valor.toString().trimmed();
    if (campo == u"data_devolucao" || campo == u"data_estornado") {
        // Empty text also fails to give a date, so the two cases are told apart by the text: empty
        // clears the column, anything else unreadable is refused.
        const auto d = parseScreenDate(t);
        if (!t.isEmpty() && !d) {
            Alerta(QString::fromUtf8("Data Inválida !"));
            return;
        }
        Escreve(*pk, {{campo, d ? QVariant(*d) : QVariant()}}, QString(), false);
        return;
    }
    // The numbers: in the program's format, empty counting 0 (an empty returned quantity is none).
    const std::optional<Decimal> d = t.isEmpty() ? std::optional<Decimal>(Decimal()) : parseScreenDecimal(t);
    if (!d) {
        Alerta(QString::fromUtf8("Valor Inválido !"));
        return;
    }
    if (campo == u"qtd_devolvida") {
        // The returned quantity has its own write and does not pass through Escreve, whose write
        // can be turned down for a booked sale.
        sales::GravaQtdDevolvida(conexao_, *pk, t.isEmpty() ? std::nullopt : d);
        ReleiaDepois();
        return;
    }
    QVariantMap v{{campo, QVariant::fromValue(*d)}};
    // Only price and quantity enter the total; a discount is written alone and leaves valor_total
    // as it was.
    if (campo == u"valor_un" || campo == u"qtd")
        v = ComTotal(linha, v);
    Escreve(*pk, v, QString(), false);
}

void TFrmManutencaoVendas2::incluirClick() {
    const auto pk = sales::IncluiLinhaItem(conexao_, venda_.numero);
    if (!pk) {
        VendaJaLancada();
        return;
    }
    // The read has to come before edit(), which opens whatever cell is current: Releia is asked to
    // put the focus on the new line's code.
    Releia(pk, QStringLiteral("codigo_produto"));
    GridVendas2->setFocus();
    GridVendas2->edit(GridVendas2->currentIndex());
    StatusBar0->setText(kTecleF6);
}

void TFrmManutencaoVendas2::excluirClick() {
    // The base class picks the focused line; this only supplies the delete, which receives that
    // line's key.
    ExcluiLinhaFocada([this](qint64 pk) { return sales::ExcluiLinhaItem(conexao_, pk); });
}

// Shared by the grid and lot breakdowns, which differ only in the dialog type. The line's data is
// copied into a TLinhaDecomposicao before the dialog opens.
template <typename Dialogo> void TFrmManutencaoVendas2::AbreDecomposicao() {
    const int l = LinhaFocada();
    const auto pk = ChaveLinha(l);
    if (!pk) {
        Alerta(QStringLiteral("Nenhum produto selecionado, impossivel continuar!"));
        return;
    }
    const sales::TLinhaDecomposicao linha{venda_.numero, venda_.lancado, *pk,
                                          Campo(l, "codigo_produto").toLongLong(), Campo(l, "devolvido")};
    {
        // The result of exec() is not looked at, so the returned quantities are worked out again
        // even after a cancel. If d tests false afterwards, the method leaves without touching the
        // window. The inner block destroys the dialog before the sums are read.
        ui::Modal<Dialogo> d(conexao_, linha, this);
        d.exec();
        if (!d)
            return;
    }
    verifica_qtd_devolvidas();
}

void TFrmManutencaoVendas2::gradeClick() {
    AbreDecomposicao<TFrmManutencaoVendasProdutoGrade>();
}

void TFrmManutencaoVendas2::loteClick() {
    AbreDecomposicao<TFrmManutencaoVendasProdutoLote>();
}

void TFrmManutencaoVendas2::verifica_qtd_devolvidas() {
    const int l = LinhaFocada();
    const auto pk = ChaveLinha(l);
    if (!pk)
        return;
    // The enabled buttons tell which breakdowns the line has, so this relies on HabilitaBotoes
    // having run for the focused line.
    const bool g = grade->isEnabled(), lo = lote->isEnabled();
    const sales::TSomasDevolvidas s = sales::SomaQtdDevolvidas(conexao_, venda_.numero, *pk, g, lo);
    qtd_devolvida_grade = s.grade;
    qtd_devolvida_lote = s.lote;
    const sales::TDecisaoDevolvida d = sales::DecideQtdDevolvida(s, g, lo);
    if (d.aviso)
        Alerta(*d.aviso);
    // Without a decided quantity the stored one stays, even if a warning was shown. The read that
    // follows runs in either case and asks for the same line.
    if (d.qtd)
        sales::GravaQtdDevolvida(conexao_, *pk, d.qtd);
    Releia(pk);
}

// Function keys are taken from the grid only while no cell is being edited. F6 on the code column
// works with or without an open editor. Other keys reach the digit test only when they come from
// an editor, and those without text, such as the arrows, pass through.
bool TFrmManutencaoVendas2::eventFilter(QObject* o, QEvent* e) {
    if (tulvar::ui::closing(this))
        return false;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == GridVendas2 && !Editando() && Tecla(k))
            return true;
        if (k->key() == Qt::Key_F6 &&
            modelo_->campo(GridVendas2->currentIndex().column()) == u"codigo_produto") {
            ui::guarded([this] { PesquisaProduto(); });
            return true;
        }
        // The code takes digits only.
        if (o != GridVendas2 && Editando() &&
            modelo_->campo(GridVendas2->currentIndex().column()) == u"codigo_produto" &&
            !k->text().isEmpty() && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Return &&
            k->key() != Qt::Key_Enter && k->key() != Qt::Key_Escape && k->key() != Qt::Key_Tab &&
            !k->text().at(0).isDigit())
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Returns true for a key it knows even when the button is disabled, which ends the key's handling
// in both callers. The default branch returns early, so b is never null after the switch.
bool TFrmManutencaoVendas2::Tecla(QKeyEvent* e) {
    // A key works only while its button is enabled; the grid's own F2 never opens a cell here.
    QPushButton* b = nullptr;
    switch (e->key()) {
    case Qt::Key_F2:
        b = incluir;
        break;
    case Qt::Key_F3:
        b = excluir;
        break;
    case Qt::Key_F4:
        b = lote;
        break;
    case Qt::Key_F5:
        b = grade;
        break;
    case Qt::Key_F7:
        b = devolucao;
        break;
    default:
        return false;
    }
    if (b->isEnabled())
        b->click();
    return true;
}

// Serves the shortcuts when the focus is outside the grid, for instance on a button, and the key
// press travels up to the window.
void TFrmManutencaoVendas2::keyPressEvent(QKeyEvent* e) {
    if (Tecla(e))
        return;
    QDialog::keyPressEvent(e);
}

// Calls ExcluiItensSemProduto for the sale before the window goes. It then ends the dialog as
// Accepted, so closing by the title bar is not reported to exec() as a rejection.
void TFrmManutencaoVendas2::closeEvent(QCloseEvent* e) {
    ui::guarded([this] { sales::ExcluiItensSemProduto(conexao_, venda_.numero); });
    e->accept();
    QDialog::done(QDialog::Accepted);
}
