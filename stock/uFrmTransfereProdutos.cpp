/*
 * Moves products between companies by way of a text file. The first tab searches the products,
 * collects a list with quantities and exports it; the second loads such a file, links each line to
 * one of the company's own products and imports it; the third prints the history of entries and
 * exits. The lists live in item models whose number cells keep the exact Decimal beside the text.
 * Handlers check what the user types in those cells, and preenchendo_ holds them off while the
 * code itself writes.
 */
#include "stock/uFrmTransfereProdutos.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/PesquisaDados.h"
#include "shell/PesquisaDadosDelegado.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ControlesEstoque.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::estoque;

TFrmTransfereProdutos* FrmTransfereProdutos = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The lists' columns.
enum { cCodigo, cNome, cQtd, cCusto, cPreco, cCodigoCorreto, cNomeCorreto, cPrecoCorreto };
// Columns of the search result. The set above serves both lists: the export list stops at cPreco,
// the import list uses all eight. The orders differ, cost being column 2 here and 3 there, and
// each must agree with the headings and with the appendRow calls.
enum { pCodigo, pNome, pCusto, pPreco, pEstoque };

const char* const kFiltro = "Arquivo Texto (*.txt)";

// Cells are read-only unless asked otherwise; only the quantity to export and the own code on
// import are made editable.
QStandardItem* Celula(const QString& texto, bool editavel = false) {
    auto* i = new QStandardItem(texto);
    i->setEditable(editavel);
    return i;
}
// The text is for display, the Decimal under Qt::UserRole is for reading back. Typing in the cell
// changes the text alone, so until the edit is accepted the role still holds the previous value;
// qtdEditada depends on that.
QStandardItem* Valor(const Decimal& d, bool editavel = false) {
    auto* i = Celula(FormatoGeral(d), editavel);
    i->setData(QVariant::fromValue(d), Qt::UserRole);
    return i;
}
// The cell must exist, as item() gives null for one never filled. A cell made by Celula has no
// Decimal and yields the default one.
Decimal ValorDe(const QStandardItemModel* m, int linha, int coluna) {
    return m->item(linha, coluna)->data(Qt::UserRole).value<Decimal>();
}

QPushButton* Botao(QWidget* pai, const QString& nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

} // namespace

TFrmTransfereProdutos::TFrmTransfereProdutos(QWidget* parent, db::Connection* conexao, QString cgcEmpresa)
    : TJanelaCatalogo(S("Transferencia de Produtos"), parent, conexao), cgc_(std::move(cgcEmpresa)) {
    setObjectName(S("FrmTransfereProdutos"));
    // File dialogs, the folder view and the report output are held in replaceable members, and the
    // methods below call them only through these.
    Desktop.salvar = [](QWidget* w) { return ui::chooseSaveFile(w, S("Salvar"), QString(), S(kFiltro)); };
    Desktop.abrir = [](QWidget* w) { return ui::chooseOpenFile(w, S("Abrir"), QString(), S(kFiltro)); };
    Desktop.abrePasta = [](const QString& p) { QDesktopServices::openUrl(QUrl::fromLocalFile(p)); };
    Executa = [this](report::Report& r) { report::execute(r, this); };

    auto* l = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(S("Paginas"));
    Paginas->addTab(paginaExporta(), S("Exportar"));
    Paginas->addTab(paginaImporta(), S("Importar"));
    Paginas->addTab(paginaRelatorio(), S("Relatório "));
    l->addWidget(Paginas);
    resize(1100, 650);
    instalaTeclas();
    // With the search field still empty this lists every product. It must come after the tabs are
    // built, since it uses the field, the model and the grid of the first one.
    ChavePesquisaPropertiesButtonClick();
    Paginas->setCurrentIndex(0);
}

TFrmTransfereProdutos::~TFrmTransfereProdutos() {
    // A pointer that already names another window is left as it is.
    if (FrmTransfereProdutos == this)
        FrmTransfereProdutos = nullptr;
}

// Builds the search half above and the transfer list below, then connects them. Both models belong
// to the window, not to the tab.
QWidget* TFrmTransfereProdutos::paginaExporta() {
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    auto* busca = new QHBoxLayout;
    auto* rotulo = new QLabel(S("Pesquisa de Produtos (Codigo ou Nome)"), p);
    ChavePesquisa = new QLineEdit(p);
    ChavePesquisa->setObjectName(S("ChavePesquisa"));
    rotulo->setBuddy(ChavePesquisa);
    BotaoPesquisa = Botao(p, S("BotaoPesquisa"), S("..."));
    busca->addWidget(rotulo);
    busca->addWidget(ChavePesquisa, 1);
    busca->addWidget(BotaoPesquisa);
    l->addLayout(busca);
    Produtos = new QStandardItemModel(0, 5, this);
    Produtos->setHorizontalHeaderLabels({S("Código"), S("Nome"), S("Custo"), S("Preço Vista"), S("Estoque")});
    GridProdutos = GradeLinhas(p, S("cxGridDBTableView1"), Produtos);
    // This grid is for choosing only, which leaves the double click free to add the product.
    GridProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->addWidget(GridProdutos, 1);
    auto* botoes = new QHBoxLayout;
    AdicionaLista = Botao(p, S("AdicionaLista"), S("&Adicionar à Lista"));
    RemoveLista = Botao(p, S("RemoveLista"), S("&Remover da Lista"));
    LimpaLista = Botao(p, S("LimpaLista"), S("&Limpar Lista"));
    imprime_exporta = Botao(p, S("imprime_exporta"), S("&Imprimir"));
    cxButton1 = Botao(p, S("cxButton1"), S("&Exportar"));
    for (QPushButton* b : {AdicionaLista, RemoveLista, LimpaLista, imprime_exporta, cxButton1})
        botoes->addWidget(b);
    l->addLayout(botoes);
    ControlaProdutos = new QStandardItemModel(0, 5, this);
    ControlaProdutos->setHorizontalHeaderLabels(
        {S("Código"), S("Nome"), S("Qtd Transf."), S("Custo"), S("Preço Vista")});
    GridLista = GradeLinhas(p, S("GridTable"), ControlaProdutos);
    l->addWidget(GridLista, 1);
    auto* rodape = new QHBoxLayout;
    Caminho = new QLineEdit(p);
    Caminho->setObjectName(S("Caminho"));
    Caminho->setEnabled(false);
    ProgressoExporta = new QProgressBar(p);
    rodape->addWidget(new QLabel(S("Caminho do Arquivo"), p));
    rodape->addWidget(Caminho, 1);
    rodape->addWidget(ProgressoExporta);
    l->addLayout(rodape);

    ui::connectGuarded(BotaoPesquisa, &QPushButton::clicked, this,
                       [this] { ChavePesquisaPropertiesButtonClick(); });
    ui::connectGuarded(ChavePesquisa, &QLineEdit::returnPressed, this,
                       [this] { ChavePesquisaPropertiesButtonClick(); });
    ui::connectGuarded(GridProdutos, &QTableView::doubleClicked, this, [this] { AdicionaListaClick(); });
    ui::connectGuarded(AdicionaLista, &QPushButton::clicked, this, [this] { AdicionaListaClick(); });
    ui::connectGuarded(GridLista, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // In the quantity column a double click starts an edit, so it must not remove the row; in
        // the other columns it does.
        if (i.column() != cQtd)
            RemoveListaClick();
    });
    ui::connectGuarded(RemoveLista, &QPushButton::clicked, this, [this] { RemoveListaClick(); });
    ui::connectGuarded(LimpaLista, &QPushButton::clicked, this, [this] { LimpaListaClick(); });
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(imprime_exporta, &QPushButton::clicked, this, [this] { imprime_exportaClick(); });
    ui::connectGuarded(ControlaProdutos, &QStandardItemModel::itemChanged, this, [this](QStandardItem* i) {
        // itemChanged also fires for the code's own writes. Without the flag, qtdEditada would be
        // called again by the text it sets itself.
        if (!preenchendo_ && i->column() == cQtd)
            qtdEditada(i->row());
    });
    return p;
}

QWidget* TFrmTransfereProdutos::paginaImporta() {
    auto* p = new QWidget;
    auto* l = new QVBoxLayout(p);
    auto* topo = new QHBoxLayout;
    cxButton2 = Botao(p, S("cxButton2"), S("&Carregar Produtos"));
    CaminhoImporta = new QLineEdit(p);
    CaminhoImporta->setObjectName(S("CaminhoImporta"));
    CaminhoImporta->setEnabled(false);
    topo->addWidget(cxButton2);
    topo->addWidget(CaminhoImporta, 1);
    l->addLayout(topo);
    Controla_importa = new QStandardItemModel(0, 8, this);
    Controla_importa->setHorizontalHeaderLabels({S("Código"), S("Nome"), S("Qtd Transf."), S("Custo"),
                                                 S("Preço Vista"), S("Seu Código"), S("Seu Produto"),
                                                 S("Seu Preço Vista")});
    GridImporta = GradeLinhas(p, S("cxGridDBTableView2"), Controla_importa);
    // The own-code column gets an editor with a search button, which opens the same search as F6
    // in eventFilter.
    GridImporta->setItemDelegateForColumn(
        cCodigoCorreto,
        new TDelegadoPesquisa([this] { cxGridDBTableView2codigo_corretoPropertiesButtonClick(); }, nullptr,
                              GridImporta));
    l->addWidget(GridImporta, 1);
    auto* botoes = new QHBoxLayout;
    imprime_importa = Botao(p, S("imprime_importa"), S("&Imprimir"));
    cxButton3 = Botao(p, S("cxButton3"), S("Importar &Produtos"));
    ProgressoImporta = new QProgressBar(p);
    botoes->addWidget(ProgressoImporta, 1);
    botoes->addWidget(imprime_importa);
    botoes->addWidget(cxButton3);
    l->addLayout(botoes);
    ui::connectGuarded(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
    ui::connectGuarded(cxButton3, &QPushButton::clicked, this, [this] { cxButton3Click(); });
    ui::connectGuarded(imprime_importa, &QPushButton::clicked, this, [this] { imprime_importaClick(); });
    ui::connectGuarded(Controla_importa, &QStandardItemModel::itemChanged, this, [this](QStandardItem* i) {
        // Same guard as in the export list: defineProprio writes this very column and would
        // otherwise start a new lookup.
        if (!preenchendo_ && i->column() == cCodigoCorreto)
            codigoCorretoEditado(i->row());
    });
    return p;
}

QWidget* TFrmTransfereProdutos::paginaRelatorio() {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* l = new QHBoxLayout;
    v->addLayout(l);
    v->addStretch(1);
    const QString hoje = formatDate(Clock::today());
    // Both dates start as today, so an untouched form reports the current day. The label is the
    // field's buddy, which makes its & letter a shortcut to the field.
    auto campo = [&](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(hoje, p);
        e->setObjectName(S(nome));
        e->setInputMask(S("99/99/9999"));
        auto* r = new QLabel(S(rotulo), p);
        r->setBuddy(e);
        l->addWidget(r);
        l->addWidget(e);
        return e;
    };
    DataDe = campo("DataDe", "&De :");
    DataAte = campo("DataAte", "A&té :");
    Tipo = new QComboBox(p);
    Tipo->setObjectName(S("Tipo"));
    // The order matters: cxButton4Click takes index 0 as entry and anything else as exit.
    Tipo->addItems({S("Entrada"), S("Saída")});
    auto* r = new QLabel(S("&Tipo "), p);
    r->setBuddy(Tipo);
    l->addWidget(r);
    l->addWidget(Tipo);
    cxButton4 = Botao(p, S("cxButton4"), S("&Confirmar"));
    l->addWidget(cxButton4);
    l->addStretch(1);
    ui::connectGuarded(cxButton4, &QPushButton::clicked, this, [this] { cxButton4Click(); });
    return p;
}

bool TFrmTransfereProdutos::enterAvanca(QWidget* w) const {
    // Enter in the search field searches; in a grid it ends the edit
    return w != ChavePesquisa && !qobject_cast<QTableView*>(w) && TJanelaCatalogo::enterAvanca(w);
}

// Handles F6 pressed on the import grid itself, with the current cell in the own-code column and
// no modifier key. Returning true ends the key there; every other event goes on to the base class.
bool TFrmTransfereProdutos::eventFilter(QObject* o, QEvent* e) {
    if (o == GridImporta && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F6 && k->modifiers() == Qt::NoModifier &&
            GridImporta->currentIndex().column() == cCodigoCorreto) {
            ui::guarded([this] { cxGridDBTableView2codigo_corretoPropertiesButtonClick(); });
            return true;
        }
    }
    return TJanelaCatalogo::eventFilter(o, e);
}

// Fills the product grid from the search field. Blank text lists all products, "123" looks for
// code 123 alone, and "caf" finds names containing CAF in any case. Also called after an export or
// import, to show the new stock under the same search.
void TFrmTransfereProdutos::ChavePesquisaPropertiesButtonClick() {
    const QString chave = ChavePesquisa->text().trimmed().toUpper();
    QString sql = S("select codigo, nome, coalesce(custo, 0) as custo, coalesce(preco_vista, 0) as pv, "
                    "coalesce(estoque, 0) as estoque from produtos");
    db::Params p;
    bool numero = false;
    const qint64 codigo = chave.toLongLong(&numero);
    // A number too large for qint64 fails the conversion and is searched as a name.
    if (!chave.isEmpty() && numero) {
        sql += S(" where codigo = :pCod");
        p.append({S("pCod"), codigo});
    } else if (!chave.isEmpty()) {
        sql += S(" where upper(nome) like :pNome");
        p.append({S("pNome"), QString(S("%") + chave + S("%"))});
    }
    const db::Result r = conexao().exec(sql + S(" order by nome, codigo"), p);
    // Rows are removed instead of clearing the model, which would drop the column headings too.
    Produtos->removeRows(0, Produtos->rowCount());
    for (int i = 0; i < r.rows(); ++i)
        Produtos->appendRow({Celula(r.text(i, S("codigo"))), Celula(r.text(i, S("nome"))),
                             Valor(r.decimalOr(i, S("custo"))), Valor(r.decimalOr(i, S("pv"))),
                             Valor(r.decimalOr(i, S("estoque")))});
    // Gives AdicionaListaClick a current row without the user clicking one first.
    if (Produtos->rowCount() > 0)
        GridProdutos->selectRow(0);
}

// Copies the current product to the transfer list with quantity 1 and the name cut to 100
// characters. Each call appends a row, so the same product may be listed more than once. Cost and
// price are copied as exact Decimals and do not follow later searches.
void TFrmTransfereProdutos::AdicionaListaClick() {
    const int l = GridProdutos->currentIndex().row();
    if (l < 0)
        return;
    preenchendo_ = true;
    ControlaProdutos->appendRow({Celula(Produtos->item(l, pCodigo)->text()),
                                 Celula(Produtos->item(l, pNome)->text().left(100)),
                                 Valor(Decimal::fromInt(1), true), Valor(ValorDe(Produtos, l, pCusto)),
                                 Valor(ValorDe(Produtos, l, pPreco))});
    preenchendo_ = false;
}

// Accepts or undoes a quantity just typed. The text holds the new entry and the role still the old
// one. Zero, negative or unreadable text is undone; more than the stock needs the user's consent.
// With 3 in stock, typing 3 passes unasked, while typing 5 asks, and "no" restores the earlier
// quantity.
void TFrmTransfereProdutos::qtdEditada(int linha) {
    QStandardItem* i = ControlaProdutos->item(linha, cQtd);
    const Decimal antes = i->data(Qt::UserRole).value<Decimal>();
    // Restores the text from the stored Decimal; the flag keeps this write from being taken as
    // another edit.
    const auto volta = [&] {
        preenchendo_ = true;
        i->setText(FormatoGeral(antes));
        preenchendo_ = false;
    };
    const auto nova = parseScreenDecimal(i->text());
    if (!nova || nova->isNegative() || nova->isZero()) {
        volta();
        Alerta(S("Quantidade inválida: ") + i->text());
        return;
    }
    // The stock is read again from the database, as the figure in the search grid dates from the
    // last search.
    const db::Result r =
        conexao().exec(S("select coalesce(estoque, 0) as e from produtos where codigo = :pCod"),
                       {{S("pCod"), ControlaProdutos->item(linha, cCodigo)->text().toLongLong()}});
    if (*nova > r.decimalOr(0, S("e")) &&
        !Pergunta(S("Quantidade maior que o estoque Atual; Deseja Continuar?"))) {
        volta();
        return;
    }
    preenchendo_ = true;
    // Role and text are updated together, so that linhasExporta, which reads the role, exports the
    // quantity shown.
    i->setData(QVariant::fromValue(*nova), Qt::UserRole);
    i->setText(FormatoGeral(*nova));
    preenchendo_ = false;
}

void TFrmTransfereProdutos::RemoveListaClick() {
    const int l = GridLista->currentIndex().row();
    if (l >= 0)
        ControlaProdutos->removeRow(l);
}

void TFrmTransfereProdutos::LimpaListaClick() {
    ControlaProdutos->removeRows(0, ControlaProdutos->rowCount());
}

// Quantities and values come from the stored Decimals, not from the formatted text. The fields are
// filled by position: quantity, then cost, then price.
QList<TLinhaTransfere> TFrmTransfereProdutos::linhasExporta() const {
    QList<TLinhaTransfere> l;
    for (int i = 0; i < ControlaProdutos->rowCount(); ++i)
        l << TLinhaTransfere{ControlaProdutos->item(i, cCodigo)->text().toLongLong(),
                             ControlaProdutos->item(i, cNome)->text(), ValorDe(ControlaProdutos, i, cQtd),
                             ValorDe(ControlaProdutos, i, cCusto), ValorDe(ControlaProdutos, i, cPreco)};
    return l;
}

// While a run posts, the screen's actions are off: the progress bar repaints without a second
// click starting another run.
struct TFrmTransfereProdutos::TOcupado {
    // The destructor turns the tabs on again, also when the run leaves by an exception.
    explicit TOcupado(TFrmTransfereProdutos& w) : w_(w) { w_.Paginas->setEnabled(false); }
    ~TOcupado() { w_.Paginas->setEnabled(true); }
    TFrmTransfereProdutos& w_;
};

// Exports the list and takes the products out of stock. Every question comes before the export, so
// refusing one changes nothing in the database. Should the export throw, the steps after it are
// skipped and the list stays as it was.
void TFrmTransfereProdutos::cxButton1Click() {
    const QList<TLinhaTransfere> linhas = linhasExporta();
    if (linhas.isEmpty()) {
        Alerta(S("Lista de Produtos Vazia!"));
        return;
    }
    if (!Pergunta(S("Deseja Criar o arquivo de Transferencia e retirar do Estoque?")))
        return;
    const QString escolhido = Desktop.salvar(this);
    if (escolhido.isEmpty())
        return;
    Caminho->setText(escolhido);
    // The name actually written is derived from the chosen one, so the test for an existing file
    // has to use the derived name.
    const QString arquivo = NomeArquivoTransfere(escolhido);
    if (QFile::exists(arquivo) && !Pergunta(S("Já Existe um Arquivo com esse nome! Dejesa Substituir?")))
        return;
    ProgressoExporta->setRange(0, int(linhas.size()));
    ProgressoExporta->setValue(0);
    {
        // The inner block ends the lock before the messages and the printing that follow.
        TOcupado o(*this);
        ExportaTransfere(conexao(), arquivo, cgc_, linhas, [this](int n) { ProgressoExporta->setValue(n); });
    }
    ChavePesquisaPropertiesButtonClick();
    Alerta(S("Arquivo Criado com Sucesso!"));
    if (Pergunta(S("Deseja Imprimir a Lista?")))
        imprime_exportaClick();
    // Only now, since imprime_exportaClick prints from this same list.
    LimpaListaClick();
    Desktop.abrePasta(QFileInfo(arquivo).absolutePath());
}

// Shared end of both print buttons: an empty list gives a message, otherwise the report is built
// and must live until Executa returns.
void TFrmTransfereProdutos::imprime(const QList<TLinhaLista>& linhas) {
    if (linhas.isEmpty()) {
        Alerta(S("Nenhum produto incluso na Lista"));
        return;
    }
    auto r = RelatorioListaTransfere(linhas);
    Executa(*r);
}

void TFrmTransfereProdutos::imprime_exportaClick() {
    QList<TLinhaLista> l;
    for (const TLinhaTransfere& t : linhasExporta())
        l << TLinhaLista{t.codigo, t.nome, t.custo, t.qtd, t.precoVista};
    imprime(l);
}

// Loads a transfer file into the import list. The whole file is read and checked before the first
// row is added, so a file that is refused leaves the list untouched. Rows are appended below the
// ones already there.
void TFrmTransfereProdutos::cxButton2Click() {
    const QString arquivo = Desktop.abrir(this);
    if (arquivo.isEmpty())
        return;
    CaminhoImporta->setText(arquivo);
    QFile f(arquivo);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
        Aviso(S("Arquivo não encontrado"), QString());
        return;
    }
    TArquivoTransfere lido;
    try {
        lido = LeArquivoTransfere(f.readAll(), cgc_);
    } catch (const Failure& e) {
        Alerta(e.message());
        return;
    }
    preenchendo_ = true;
    for (const TLinhaTransfere& t : lido.linhas) {
        // The last three cells are created empty because defineProprio writes to existing items.
        Controla_importa->appendRow({Celula(QString::number(t.codigo)), Celula(t.nome), Valor(t.qtd),
                                     Valor(t.custo), Valor(t.precoVista), Celula(QString(), true),
                                     Celula(QString()), Celula(QString())});
        // A link already known for the sender's code fills in the own product at once; otherwise
        // the user has to choose it.
        defineProprio(Controla_importa->rowCount() - 1, VinculoTransfere(conexao(), t.codigo));
    }
    preenchendo_ = false;
    if (Pergunta(S("Deseja Imprimir a Lista?")))
        imprime_importaClick();
}

void TFrmTransfereProdutos::defineProprio(int linha, const std::optional<TProdutoProprio>& p) {
    // The earlier state is saved rather than assumed: during a load the flag is already set and
    // must remain set for the following rows.
    const bool antes = preenchendo_;
    preenchendo_ = true;
    Controla_importa->item(linha, cCodigoCorreto)->setText(p ? QString::number(p->codigo) : QString());
    Controla_importa->item(linha, cNomeCorreto)->setText(p ? p->nome : QString());
    if (p) {
        Controla_importa->setItem(linha, cPrecoCorreto, Valor(p->precoVista));
    }
    preenchendo_ = antes;
}

// Looks up the own code typed for a line. Blank text removes the link without a message. Text that
// is not a number skips the query and is treated like an unknown code: the typed code is wiped and
// the user told.
void TFrmTransfereProdutos::codigoCorretoEditado(int linha) {
    const QString texto = Controla_importa->item(linha, cCodigoCorreto)->text().trimmed();
    if (texto.isEmpty()) {
        defineProprio(linha, std::nullopt);
        return;
    }
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    const auto p = ok ? ProdutoProprio(conexao(), codigo) : std::nullopt;
    defineProprio(linha, p);
    if (!p)
        Alerta(S("Produto Não Encontrado!"));
}

// Lets the user pick the own product for the current import line, from the cell's button or F6.
// Cancelling the search keeps the link the line had.
void TFrmTransfereProdutos::cxGridDBTableView2codigo_corretoPropertiesButtonClick() {
    const int linha = GridImporta->currentIndex().row();
    if (linha < 0)
        return;
    // The typed text is dropped: the chosen product replaces it.
    for (QWidget* e = QApplication::focusWidget(); e; e = e->parentWidget()) {
        // The focus may be on a part of the cell editor, so the parents are climbed up to the
        // widget placed directly in the viewport, which is the editor. Closing it without
        // committing keeps the typed text out of the model, so codigoCorretoEditado does not run
        // for it.
        if (e->parentWidget() == GridImporta->viewport()) {
            Q_EMIT GridImporta->itemDelegateForColumn(cCodigoCorreto)
                ->closeEditor(e, QAbstractItemDelegate::NoHint);
            break;
        }
    }
    TPesquisaDados p(this);
    p.setConnection(&conexao());
    p.TabelaPesquisa.Nome = S("produtos");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome, preco_vista, estoque")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Produto"), S("Preço a Vista"), S("Estoque")};
    p.GridPesquisa.NumeroColunas = 4;
    p.TituloPesquisa = S("Pesquisa De Produtos");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(S("codigo"));
    if (codigo)
        defineProprio(linha, ProdutoProprio(conexao(), *codigo));
}

QList<TLinhaImporta> TFrmTransfereProdutos::linhasImporta() const {
    QList<TLinhaImporta> l;
    for (int i = 0; i < Controla_importa->rowCount(); ++i) {
        TLinhaImporta t;
        t.origem = {Controla_importa->item(i, cCodigo)->text().toLongLong(),
                    Controla_importa->item(i, cNome)->text(), ValorDe(Controla_importa, i, cQtd),
                    ValorDe(Controla_importa, i, cCusto), ValorDe(Controla_importa, i, cPreco)};
        const QString proprio = Controla_importa->item(i, cCodigoCorreto)->text();
        // A blank own code leaves codigoCorreto without a value, which keeps "not linked" distinct
        // from code 0.
        if (!proprio.isEmpty())
            t.codigoCorreto = proprio.toLongLong();
        t.nomeCorreto = Controla_importa->item(i, cNomeCorreto)->text();
        l << t;
    }
    return l;
}

// Imports the listed lines. On success the list is emptied and the search repeated; on failure the
// rows stay, so the user can complete them and try again.
void TFrmTransfereProdutos::cxButton3Click() {
    const QList<TLinhaImporta> linhas = linhasImporta();
    if (linhas.isEmpty()) {
        Alerta(S("Lista de Produtos Vazia!"));
        return;
    }
    ProgressoImporta->setRange(0, int(linhas.size()));
    ProgressoImporta->setValue(0);
    try {
        // Declared inside the try, so the tabs are enabled again before the handler shows its
        // message.
        TOcupado o(*this);
        ImportaTransfere(conexao(), linhas, [this](int n) { ProgressoImporta->setValue(n); });
    } catch (const Failure& e) {
        // The missing-link failure is recognised by its text, which must match the one
        // ImportaTransfere raises letter for letter. Any other failure is passed on unchanged.
        if (e.message() != S("Preencha todos os Seus Produtos!"))
            throw;
        Alerta(e.message());
        return;
    }
    Alerta(S("Produtos importados com sucesso!"));
    Controla_importa->removeRows(0, Controla_importa->rowCount());
    ChavePesquisaPropertiesButtonClick();
}

void TFrmTransfereProdutos::imprime_importaClick() {
    QList<TLinhaLista> l;
    // Prints the own code and name beside the sender's cost, quantity and price; a line not linked
    // yet prints code 0 and no name.
    for (const TLinhaImporta& t : linhasImporta())
        l << TLinhaLista{t.codigoCorreto.value_or(0), t.nomeCorreto, t.origem.custo, t.origem.qtd,
                         t.origem.precoVista};
    imprime(l);
}

// Prints the transfers between the two dates, in one direction. Both dates must be readable, and a
// search without rows ends in a message instead of an empty report.
void TFrmTransfereProdutos::cxButton4Click() {
    const auto de = parseScreenDate(DataDe->text()), ate = parseScreenDate(DataAte->text());
    if (!de || !ate) {
        Alerta(S("Data Incorreta!"));
        return;
    }
    const auto linhas = HistoricoTransfere(conexao(), *de, *ate, Tipo->currentIndex() == 0 ? S("E") : S("S"));
    if (linhas.isEmpty()) {
        Alerta(S("Nenhum Registro Encontrado!"));
        return;
    }
    auto r = RelatorioHistoricoTransfere(linhas);
    Executa(*r);
}
