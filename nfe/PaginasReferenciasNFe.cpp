/*
 * Ties other fiscal documents to a note: fiscal coupons in nota4 and access keys in
 * NOTAS_REFERENCIADAS. Both tabs work alike: they check the input, add or delete through the nfe
 * functions on the window's record, then have the window refresh the list behind the grid. Opening
 * a tab refreshes its list as well. Adding needs edit mode and a note number; deleting needs edit
 * mode, a current row and a yes from the user. CriaPaginaReferenciasNFe picks the tab class by
 * title.
 */
#include "nfe/PaginasReferenciasNFe.h"

#include "nfe/TransporteNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
QPushButton* Botao(QWidget* pai, const char* nome, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}
// Rows are selected whole and editing is off, so changes go through the buttons and not the cells.
// The view does not own its model, which belongs to the window's record.
QTableView* Grade(QWidget* pai, const char* nome, QAbstractItemModel* m) {
    auto* g = new QTableView(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setModel(m);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}
} // namespace

TPaginaCuponsNFe::TPaginaCuponsNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);
    auto* g = new QGridLayout;
    ecf = new QLineEdit(pagina);
    ecf->setObjectName(S("ecf"));
    ecf->setMaxLength(3);
    coo = new QLineEdit(pagina);
    coo->setObjectName(S("coo"));
    coo->setMaxLength(6);
    modelo = new QComboBox(pagina);
    modelo->setObjectName(S("modelo"));
    modelo->addItems({S("2B"), S("2C"), S("2D")});
    // Starts with no model chosen, so currentText is empty and ConfereCupom receives an empty
    // model until the user picks one.
    modelo->setCurrentIndex(-1);
    // Puts a caption on row 0 and its field on row 1 of the same column. The fields take columns 0
    // to 2, the buttons 3 and 4, and the empty column 5 takes the spare width.
    const auto rotulo = [&](const char* t, QWidget* w, int c) {
        auto* l = new QLabel(QString::fromUtf8(t), pagina);
        l->setBuddy(w);
        g->addWidget(l, 0, c);
        g->addWidget(w, 1, c);
    };
    rotulo("Número ECF", ecf, 0);
    rotulo("Número COO", coo, 1);
    rotulo("Modelo", modelo, 2);
    btnIncluirCupom = Botao(pagina, "btnIncluirCupom", "Incluir");
    btnExcluirCupom = Botao(pagina, "btnExcluirCupom", "Excluir");
    g->addWidget(btnIncluirCupom, 1, 3);
    g->addWidget(btnExcluirCupom, 1, 4);
    g->setColumnStretch(5, 1);
    raiz->addLayout(g);
    GridCupons = Grade(pagina, "GridCupons", &janela.Registro().nota4);
    janela.Registro().nota4.setColumns({{S("numero"), S("Número")},
                                        {S("ecf"), S("Número ECF")},
                                        {S("coo"), S("COO")},
                                        {S("modelo"), S("Modelo")}});
    raiz->addWidget(GridCupons, 1);
    auto* lembrete = new QLabel(S("*Se a Nota for vinculada a Cupoms Fiscais Não Se esqueça de usar \n"
                                  "o CFOP 5929 ou 6929.\n"
                                  "Lançamento efetuado em decorrência de emissão de documento\n"
                                  "fiscal relativo a operação ou prestação também registrada\n"
                                  "em equipamento Emissor de Cupom Fiscal – ECF"),
                                pagina);
    lembrete->setObjectName(S("lembreteCupons"));
    raiz->addWidget(lembrete);
    ui::connectGuarded(btnIncluirCupom, &QPushButton::clicked, pagina, [this] { IncluirClick(); });
    ui::connectGuarded(btnExcluirCupom, &QPushButton::clicked, pagina, [this] { ExcluirClick(); });
    // The coupons tab and the "Informações Adicionais" tab read the coupons again.
    ui::connectGuarded(janela.paginas, &QTabWidget::currentChanged, pagina, [this] {
        // This tab is recognised by its widget and the other by its caption, so changing that
        // caption would stop the refresh there.
        const QString aba = janela_.paginas->tabText(janela_.paginas->currentIndex());
        if (janela_.paginas->currentWidget() == pagina_ || aba == S("Informações Adicionais"))
            janela_.atualizaCupoms();
    });
}

// Only the buttons follow the mode; the entry fields stay usable, and IncluirClick checks the mode
// for itself.
void TPaginaCuponsNFe::DefineEdicao(bool edicao) {
    btnIncluirCupom->setEnabled(edicao);
    btnExcluirCupom->setEnabled(edicao);
}

void TPaginaCuponsNFe::IncluirClick() {
    if (!janela_.Edicao() || !janela_.Registro().Numero())
        return;
    // This check must stay ahead of the inclusion, where the converted numbers are dereferenced
    // without another test. On failure, campo is an index into campos: 0 for ecf, 1 for coo and 2
    // for modelo, so the array must keep that order.
    if (const auto f = nfe::ConfereCupom(ecf->text(), coo->text(), modelo->currentText())) {
        Alerta(f->mensagem, S("Verificar"));
        QWidget* const campos[] = {ecf, coo, modelo};
        campos[f->campo]->setFocus();
        return;
    }
    nfe::IncluiCupom(janela_.Registro(), *nfe::InteiroDigitado(ecf->text()),
                     *nfe::InteiroDigitado(coo->text()), modelo->currentText());
    janela_.atualizaCupoms();
    // modelo keeps its choice, so a run of coupons of the same model needs only the two numbers.
    ecf->clear();
    coo->clear();
    ecf->setFocus();
}

void TPaginaCuponsNFe::ExcluirClick() {
    if (!janela_.Edicao())
        return;
    const QModelIndex i = GridCupons->currentIndex();
    if (!i.isValid())
        return;
    if (!Pergunta(S("Deseja Excluir Este Cupom?")))
        return;
    auto& m = janela_.Registro().nota4;
    // pk is not a displayed column, but it is looked up by field name. A row without it deletes
    // nothing, and the list is refreshed all the same.
    if (const auto pk = m.integer(i.row(), m.fieldIndex(S("pk"))))
        nfe::ExcluiFilho(janela_.Registro(), S("nota4"), *pk);
    janela_.atualizaCupoms();
    ecf->setFocus();
}

TPaginaReferenciadasNFe::TPaginaReferenciadasNFe(QWidget* pagina, TFrmEmitirNFE& janela)
    : TPaginaNFe(pagina, janela) {
    auto* raiz = new QVBoxLayout(pagina);
    auto* linha = new QHBoxLayout;
    auto* por = new QGroupBox(S("Pesquisar por"), pagina);
    auto* lp = new QHBoxLayout(por);
    // Sharing por as parent makes the two buttons exclusive, so PesquisaClick needs to test only
    // pesquisaNFe.
    pesquisaNFe = new QRadioButton(S("NFe"), por);
    pesquisaNFe->setObjectName(S("pesquisaNFe"));
    pesquisaCFe = new QRadioButton(S("CFe"), por);
    pesquisaCFe->setObjectName(S("pesquisaCFe"));
    pesquisaNFe->setChecked(true);
    lp->addWidget(pesquisaNFe);
    lp->addWidget(pesquisaCFe);
    linha->addWidget(por);
    NFE_REFERENCIADA = new QLineEdit(pagina);
    NFE_REFERENCIADA->setObjectName(S("NFE_REFERENCIADA"));
    // A key has 44 digits, so one written in groups of four, with 10 spaces between them, takes 54
    // characters and still fits.
    NFE_REFERENCIADA->setMaxLength(60);
    NFE_REFERENCIADA->setMinimumWidth(380);
    linha->addWidget(NFE_REFERENCIADA, 1);
    btnPesquisaReferenciada = Botao(pagina, "btnPesquisaReferenciada", "...");
    btnIncluirReferenciada = Botao(pagina, "btnIncluirReferenciada", "Incluir");
    btnExcluirReferenciada = Botao(pagina, "btnExcluirReferenciada", "Excluir");
    for (QPushButton* b : {btnPesquisaReferenciada, btnIncluirReferenciada, btnExcluirReferenciada})
        linha->addWidget(b);
    raiz->addLayout(linha);
    GridReferenciadas = Grade(pagina, "GridReferenciadas", &janela.Registro().NOTAS_REFERENCIADAS);
    janela.Registro().NOTAS_REFERENCIADAS.setColumns(
        {{S("nfe_referenciada"), S("CHAVE DE ACESSO DAS NOTAS REFERENCIADAS")}});
    // The 44 digits of a key shown whole.
    GridReferenciadas->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(GridReferenciadas, 1);
    ui::connectGuarded(btnPesquisaReferenciada, &QPushButton::clicked, pagina, [this] { PesquisaClick(); });
    ui::connectGuarded(btnIncluirReferenciada, &QPushButton::clicked, pagina, [this] { IncluirClick(); });
    ui::connectGuarded(btnExcluirReferenciada, &QPushButton::clicked, pagina, [this] { ExcluirClick(); });
    ui::connectGuarded(janela.paginas, &QTabWidget::currentChanged, pagina, [this] {
        if (janela_.paginas->currentWidget() == pagina_)
            janela_.atualizaReferenciadas();
    });
}

QWidget* TPaginaReferenciadasNFe::Foco() const {
    return NFE_REFERENCIADA;
}

void TPaginaReferenciadasNFe::DefineEdicao(bool edicao) {
    for (QPushButton* b : {btnPesquisaReferenciada, btnIncluirReferenciada, btnExcluirReferenciada})
        b->setEnabled(edicao);
    // Read only rather than disabled, so the text can still be selected and copied.
    NFE_REFERENCIADA->setReadOnly(!edicao);
}

// Both searches use numero as primary key and search column. coluna names the field taken from the
// chosen row, so it has to be among the selected columns. The key only lands in the edit box,
// replacing its text; nothing is stored until "Incluir" is pressed, and cancelling leaves the box
// as it was.
void TPaginaReferenciadasNFe::PesquisaClick() {
    TPesquisaDados p(pagina_);
    p.setConnection(&janela_.Registro().Conexao());
    p.JanelaPai = &janela_;
    p.TipoPesquisa = pdAvancada;
    p.TabelaPesquisa.ChavePrimaria = S("numero");
    p.TabelaPesquisa.ColunaPesquisa = S("numero");
    QString coluna;
    if (pesquisaNFe->isChecked()) {
        p.TabelaPesquisa.Nome = S("nota1");
        // One string holds the whole column list, and NumeroColunas has to agree with it: three
        // columns here, four in the other search.
        p.TabelaPesquisa.SelectColunas = {S("numero, nome_cliente, chave_nfe")};
        p.GridPesquisa.NumeroColunas = 3;
        p.TituloPesquisa = S("Pesquisa De  Chaves das NFes");
        coluna = S("chave_nfe");
    } else {
        p.TabelaPesquisa.Nome = S("vendas1");
        p.TabelaPesquisa.SelectColunas = {S("numero_cfe, nome_cliente, chave_cfe, numero")};
        p.GridPesquisa.DescricaoColunas = {S("CFe"), S("Cliente"), S("Chave de Acesso"), S("Número")};
        p.GridPesquisa.NumeroColunas = 4;
        p.TituloPesquisa = S("Pesquisa De  Cupoms Emitidos");
        coluna = S("chave_cfe");
    }
    if (!p.Execute())
        return;
    NFE_REFERENCIADA->setText(p.ResultadoPesquisa().FieldText(coluna));
    btnIncluirReferenciada->setFocus();
}

void TPaginaReferenciadasNFe::IncluirClick() {
    if (!janela_.Edicao() || !janela_.Registro().Numero())
        return;
    // What is stored is the key ChaveDeAcesso returns, not the raw text. A refused key stays in
    // the box for correction; the box is cleared only after an inclusion.
    const auto chave = nfe::ChaveDeAcesso(NFE_REFERENCIADA->text());
    if (!chave) {
        Alerta(S("Chave de acesso inválida, informe os 44 dígitos"));
        NFE_REFERENCIADA->setFocus();
        return;
    }
    nfe::IncluiReferenciada(janela_.Registro(), *chave);
    NFE_REFERENCIADA->clear();
    janela_.atualizaReferenciadas();
}

void TPaginaReferenciadasNFe::ExcluirClick() {
    if (!janela_.Edicao())
        return;
    const QModelIndex i = GridReferenciadas->currentIndex();
    if (!i.isValid())
        return;
    if (!Pergunta(S("Deseja Excluir Esta Chave Referenciada?")))
        return;
    auto& m = janela_.Registro().NOTAS_REFERENCIADAS;
    // Here the row is identified by codigo and the table is nota_referenciadas, where the coupons
    // use pk and nota4.
    if (const auto codigo = m.integer(i.row(), m.fieldIndex(S("codigo"))))
        nfe::ExcluiFilho(janela_.Registro(), S("nota_referenciadas"), *codigo);
    janela_.atualizaReferenciadas();
    NFE_REFERENCIADA->setFocus();
}

// Titles are compared exactly. For one that is neither of these two nothing is created and the
// result is nullptr, so the caller must test it.
TPaginaNFe* CriaPaginaReferenciasNFe(const QString& titulo, QWidget* pagina, TFrmEmitirNFE& janela) {
    if (titulo == u"Cupons Fiscais Vinculados a NFe")
        return new TPaginaCuponsNFe(pagina, janela);
    if (titulo == u"NFes Referenciadas")
        return new TPaginaReferenciadasNFe(pagina, janela);
    return nullptr;
}
