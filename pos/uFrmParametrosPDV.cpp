/*
 * Shows and edits the settings of one cash register at a time, held as one row in each of three
 * tables that share a station number. The Monta methods bind the page controls to row columns
 * through Vinculos; choosing a station opens the three rows and fills the controls from them.
 * carregada_ keeps the loaded station, 0 for none, and decides whether altering and deleting can
 * go ahead. Editing has no flag of its own: it is the enabled state of salvar, so HabilitaBotoes
 * must run once when an edit starts and once when it ends.
 */
#include "pos/uFrmParametrosPDV.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include "shell/BotoesCadastro.h"
#include "shell/MontadorParametros.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using tulvar::db::Connection;

// The constructor does not set this pointer. The destructor clears it, but only when it names the
// instance being destroyed.
TFrmParametrosPDV* FrmParametrosPDV = nullptr;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// Caption first, stored value second: choosing "Sim" puts S in the column.
const QList<QPair<const char*, const char*>> kSimNao = {{"Sim", "S"}, {"Não", "N"}};

const QStringList& ModelosImpressaoPDV() {
    static const QStringList l = {U("00 - Não Impri mir Recibo"), U("01 - Generica")};
    return l;
}
// salvarClick stores just the first two characters of the chosen entry, so each text must keep its
// two-digit code in front.
const QStringList& TamanhosFontePDV() {
    static const QStringList l = {U("01 - Normal"), U("02 - Compacta"), U("03 - Compacta Negrito")};
    return l;
}
const QStringList& RegimesISSQN() {
    static const QStringList l = {U("0 - Nenhum"),
                                  U("1 - Micro empresa Municipal"),
                                  U("2 - Estimativa"),
                                  U("3 - SociedadeProfissionais,"),
                                  U("4 - Cooperativa,"),
                                  U("5 - Micro empresario Individual"),
                                  U("6 - Micro empresario Empresa PP")};
    return l;
}
const QStringList& ImpressorasSAT() {
    static const QStringList l = {U("00 - Não Imprimir Recibo"),
                                  U("01 - Padrão Windows"),
                                  U("02 - Bematech MP20MI"),
                                  U("03 - Outra Impressora"),
                                  U("04 - Generico"),
                                  U("05 - Lx-300"),
                                  U("06 - SAT"),
                                  U("07 - NFe-C")};
    return l;
}

// Adds a scrollable tab and returns the widget inside it, not the scroll area. The pages are
// disabled through that inner widget, so a page that is locked against changes can still be
// scrolled.
QWidget* NovaPagina(QTabWidget* paginas, const char* nome, const char* caption) {
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(U(nome));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* conteudo = new QWidget;
    rolagem->setWidget(conteudo);
    paginas->addTab(rolagem, U(caption));
    return conteudo;
}

QLineEdit* Curto(QLineEdit* e, int largura = 80) {
    e->setMaximumWidth(largura);
    return e;
}

} // namespace

const QStringList& ModelosSATPDV() {
    static const QStringList l = {QStringLiteral("satNenhum"), QStringLiteral("satDinamico_cdecl"),
                                  QStringLiteral("satDinamico_stdcall"),
                                  QStringLiteral("mfe_Integrador_XML")};
    return l;
}

TFrmParametrosPDV::TFrmParametrosPDV(Connection& conexao, QWidget* parent)
    : QWidget(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("FrmParametrosPDV"));
    setWindowTitle(U("Configurações PDV"));
    // The leading :: selects the global function instead of the member of the same name. FormShow
    // calls the member on the first show, so a replacement has to be assigned before then.
    ListaImpressoras = [] { return ::ListaImpressoras(); };
    EscolheImagem = [](QWidget* pai) {
        return tulvar::ui::chooseOpenFile(pai, U("Selecione o Logo"), QCoreApplication::applicationDirPath(),
                                          U("Arquivos (*.jpg *.jpe *.jpeg *.png *.bmp)"));
    };
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* rotuloCaixa = new QLabel(U("Selecione o Caixa"));
    cbCaixa = new QComboBox;
    cbCaixa->setObjectName(QStringLiteral("cbCaixa"));
    cbCaixa->setMinimumWidth(90);
    rotuloCaixa->setBuddy(cbCaixa);
    topo->addWidget(rotuloCaixa);
    topo->addWidget(cbCaixa);
    const BotoesCadastro b =
        CriaBotoesCadastro(topo, "incluir", "excluir", "alterar", "salvar", "abandonar", 30);
    incluir = b.incluir;
    excluir = b.excluir;
    alterar = b.alterar;
    salvar = b.salvar;
    abandonar = b.abandonar;
    topo->addStretch(1);
    layout->addLayout(topo);
    // textActivated is emitted for a choice made by the user, not for setCurrentIndex, so the
    // selections made in code below do not reload the rows.
    tulvar::ui::connectGuarded(cbCaixa, &QComboBox::textActivated, this, &TFrmParametrosPDV::cbCaixaChange);
    tulvar::ui::connectGuarded(incluir, &QPushButton::clicked, this, &TFrmParametrosPDV::incluirClick);
    tulvar::ui::connectGuarded(excluir, &QPushButton::clicked, this, &TFrmParametrosPDV::excluirClick);
    tulvar::ui::connectGuarded(alterar, &QPushButton::clicked, this, &TFrmParametrosPDV::alterarClick);
    tulvar::ui::connectGuarded(salvar, &QPushButton::clicked, this, &TFrmParametrosPDV::salvarClick);
    tulvar::ui::connectGuarded(abandonar, &QPushButton::clicked, this, &TFrmParametrosPDV::abandonarClick);

    Paginas = new QTabWidget;
    Paginas->setObjectName(QStringLiteral("Paginas"));
    layout->addWidget(Paginas, 1);
    QWidget* p = NovaPagina(Paginas, "tabPDV", "Configurações PDV");
    MontaPDV(p);
    Painel << p;
    p = NovaPagina(Paginas, "tabSAT", "Configurações SAT");
    MontaSAT(p);
    Painel << p;
    p = NovaPagina(Paginas, "tabBalanca", "Configurações Balança");
    MontaBalanca(p);
    Painel << p;
    // The pages start locked, in step with a screen that is not editing; HabilitaBotoes unlocks
    // them.
    for (QWidget* w : Painel)
        w->setEnabled(false);
    // Installed on the application so that the shortcut keys are seen before the focused control
    // handles them. The filter therefore receives events of other windows too and has to sort them
    // out itself.
    qApp->installEventFilter(this);
}

TFrmParametrosPDV::~TFrmParametrosPDV() {
    tulvar::ui::markClosing(this);
    qApp->removeEventFilter(this);
    if (FrmParametrosPDV == this)
        FrmParametrosPDV = nullptr;
}

// Binds the controls of the first page to the ParametrosPDV row. Two-column placement comes from
// one running counter: linha / 2 is the grid row and linha % 2 the column, so counter 5 lands in
// row 2, column 1.
void TFrmParametrosPDV::MontaPDV(QWidget* pagina) {
    TMontadorParametros m{Vinculos, ParametrosPDV};
    auto* g = new QGridLayout(pagina);
    // A null nome leaves the control named after its column, which is how Controle finds it. Two
    // boxes show permitir_produto_sem_estoque, so the second needs a name of its own.
    const struct {
        const char* coluna;
        const char* caption;
        const char* nome;
    } checksSN[] = {
        {"cortar_papel", "Cortar Papel Automáticamente?", nullptr},
        {"arredondar_valor", "Arredondar Valor Das Parcelas?", nullptr},
        {"controlar_cartoes", "Controlar Cartões e Cheques?", nullptr},
        {"permitir_produto_sem_estoque", "Permitir Produto Sem Estoque?", nullptr},
        {"permitir_produto_sem_estoque", "Permitir Produto Sem Estoque?", "permitir_produto_sem_estoque2"},
        {"mostrar_imagem_produto", "Mostrar Imagem do Produto?", nullptr},
        {"imprimir_promissoria", "Imprimir promissória nas vendas a prazo?", nullptr},
        {"pergunta_botao_imprimir_vista", "Pergunta Imprimir Venda à Vista Com o Foco no Botão \"Sim (x)\"!",
         nullptr},
        {"pergunta_botao_imprimir_prazo", "Pergunta Imprimir Venda à Prazo Com o Foco no Botão \"Sim (x)\"!",
         nullptr},
        {"ajustar_parcelas", "Alterar Uma Parcela E Ajustar As Demais Automaticamente?", nullptr},
    };
    int linha = 0;
    for (const auto& c : checksSN) {
        g->addWidget(m.check(c.coluna, c.caption, {}, {}, c.nome), linha / 2, linha % 2);
        ++linha;
    }
    const struct {
        const char* coluna;
        const char* caption;
    } checksLogicos[] = {
        {"iniciar_pedido", "Iniciar como Pedido ?"},
        {"imprimir_parcelas_cartao", "Imprimir parcelas cartão?"},
        {"imprimir_parcelas_cheque", "Imprimir parcelas cheque?"},
        {"pergunta_imprimir", "Exibir Mensagem para Impressão?"},
        {"controlar_credito_pdv", "Possui Controle de Credito do PDV?"},
        {"foco_desconto", "Abrir pagamento com foco no campo Desconto?"},
        {"busca_parcela", "Buscar Parcelamento no Cadastro do Cliente?"},
    };
    for (const auto& c : checksLogicos) {
        g->addWidget(m.check(c.coluna, c.caption), linha / 2, linha % 2);
        ++linha;
    }
    g->addWidget(m.check("extrato_cliente", "Imprime Dados Adicionais Do Cliente?", QStringLiteral("I"),
                         QStringLiteral("N")),
                 linha / 2, linha % 2);
    ++linha;
    // Rounds up to the first free grid row. The 18 boxes above fill rows 0 to 8, and (18 + 1) / 2
    // gives 9; with an odd count the half-filled last row would be skipped as well.
    int r = (linha + 1) / 2;
    g->addWidget(m.radio("bloquear_cliente", "Bloquear Cliente Com Situação Irregular? ", kSimNao, 2), r, 0);
    // The same column as "Arredondar Valor Das Parcelas?": whichever was changed last is stored.
    g->addWidget(m.radio("arredondar_valor", "Valor Total Produto Modo",
                         {{"Arredondamento", "A"}, {"Truncamento", "T"}}, 2, "", "ValorTotalProdutoModo"),
                 r, 1);
    ++r;
    g->addWidget(m.radio("prioridade_valor_venda",
                         "Prioridade de valor na Venda: ", {{"PROMOÇÃO", "P"}, {"GELADO", "G"}}, 2),
                 r, 0);
    ++r;
    // The columns hold other things than their names suggest: impressora takes the receipt model
    // and porta the font size, while the printer goes to outra_impressora. That last list starts
    // empty and is filled by FormShow.
    g->addWidget(Rotulado("Modelo de Impressão", m.lista("impressora", ModelosImpressaoPDV())), r, 0);
    g->addWidget(Rotulado("Impressora", m.lista("outra_impressora", {})), r, 1);
    ++r;
    g->addWidget(Rotulado("Tamanho da Fonte", m.lista("porta", TamanhosFontePDV(), false, true)), r, 0);
    g->addWidget(Rotulado("Total % Desconto Permitido", m.numero("total_desconto_permitido")), r, 1);
    ++r;
    auto* mensagens = new QGroupBox(U("Mensagem Do Cupom De Recibo "));
    auto* mv = new QVBoxLayout(mensagens);
    for (const char* c : {"mensagem1", "mensagem2", "mensagem3", "mensagem4"})
        mv->addWidget(m.texto(c, 48));
    g->addWidget(mensagens, r, 0, 1, 2);
    ++r;
    auto* numeros = new QHBoxLayout;
    numeros->addWidget(Rotulado("Dias de Carência", Curto(m.texto("dias_carencia", 9, true))));
    numeros->addWidget(Rotulado("QTD Linhas Pular", Curto(m.texto("numero_linhas_pular", 3, true))));
    numeros->addWidget(Rotulado("Nº de Vias(Imprimir)", Curto(m.texto("numero_vias", 9, true))));
    numeros->addStretch(1);
    g->addLayout(numeros, r, 0, 1, 2);
    ++r;
    // The list starts empty; CarregaParcelas fills it each time a station is chosen or included.
    g->addWidget(Rotulado("Parcelamento Padrão Para Vendas A Prazo", m.lista("parcelamento_padrao", {})), r,
                 0);
    auto* fundo = new QPushButton(U("Plano de Fundo"));
    fundo->setObjectName(QStringLiteral("btnPlanoFundo"));
    tulvar::ui::connectGuarded(fundo, &QPushButton::clicked, this, &TFrmParametrosPDV::PlanoFundoClick);
    g->addWidget(fundo, r, 1, Qt::AlignLeft | Qt::AlignBottom);
    // The empty row below the last controls takes the spare height, which keeps the rows above
    // together at the top.
    g->setRowStretch(r + 1, 1);
}

// Binds the controls of the second page to the ParametrosSAT row. The sat_modelo list is created
// empty here and gets its entries in incluirClick.
void TFrmParametrosPDV::MontaSAT(QWidget* pagina) {
    TMontadorParametros m{Vinculos, ParametrosSAT};
    auto* g = new QGridLayout(pagina);
    g->addWidget(Rotulado("Modelo", m.lista("sat_modelo", {})), 0, 0);
    g->addWidget(Rotulado("Pag. de Código", Curto(m.texto("sat_pag_cod", 9, true))), 0, 1);
    g->addWidget(m.check("sat_utf8", "UTF8"), 0, 2);
    g->addWidget(Rotulado("Logs Do SAT", m.texto("sat_log", 255)), 1, 0, 1, 3);
    g->addWidget(Rotulado("Caminho da DLL Do SAT", m.texto("sat_dll", 255)), 2, 0, 1, 3);
    g->addWidget(
        m.radio("sat_ambiente", "Selecione o Ambiente", {{"Produção", "0"}, {"Homologação", "1"}}, 2), 3, 0);
    g->addWidget(Rotulado("Regime Trib. ISSQN", m.lista("sat_regtribissqn", RegimesISSQN())), 3, 1);
    g->addWidget(m.radio("sat_rattribissqn", "Rateio de Desc. ISSQN", kSimNao, 2), 3, 2);
    g->addWidget(Rotulado("Código de Ativação", m.senha("sat_codigo_ativacao", 32)), 4, 0);
    g->addWidget(Rotulado("Assinatura", m.memo("sat_assinaturasw", 0)), 5, 0, 1, 3);
    auto* margens = new QGroupBox(U("Margens"));
    auto* mh = new QHBoxLayout(margens);
    mh->addWidget(Rotulado("Direita", Curto(m.texto("sat_margen_direita", 9, true))));
    mh->addWidget(Rotulado("Esquerda", Curto(m.texto("sat_margen_esquerda", 9, true))));
    mh->addWidget(Rotulado("Fundo", Curto(m.texto("sat_margen_fundo", 9, true))));
    mh->addWidget(Rotulado("Topo", Curto(m.texto("sat_margen_topo", 9, true))));
    g->addWidget(margens, 6, 0, 1, 3);
    g->addWidget(Rotulado("Configurações Impressora", m.lista("sat_impressora_padrao", ImpressorasSAT())), 7,
                 0);
    g->addWidget(m.check("sat_mostrar_preview", "Mostrar Preview ?"), 7, 1);
    g->addWidget(m.check("sat_imprimir_resumo", "Imprimir resumo ?"), 7, 2);
    g->setRowStretch(8, 1);
}

// Binds the controls of the third page to the ParametrosBalanca row.
void TFrmParametrosPDV::MontaBalanca(QWidget* pagina) {
    TMontadorParametros m{Vinculos, ParametrosBalanca};
    auto* g = new QVBoxLayout(pagina);
    // The captions of the two posicao_final columns ask for a size, so the operator enters a
    // length there, not an end position.
    const struct {
        const char* coluna;
        const char* rotulo;
    } campos[] = {
        {"identificador_codigo_balanca", "Número Identificador Código Balança"},
        {"posicao_inicial_codigo", "Posição Inicial Código Produto Na Etiqueta Da Balança"},
        {"posicao_final_codigo", "Tamanho Do Código Produto Na Etiqueta Da Balança"},
        {"posicao_inicial_valor", "Posição Inicial Valor Total Produto Na Etiqueta Da Balança"},
        {"posicao_final_valor", "Tamanho Do Valor Total Produto Na Etiqueta Da Balança"},
    };
    for (const auto& c : campos)
        g->addWidget(Rotulado(c.rotulo, Curto(m.texto(c.coluna, 9, true))));
    g->addStretch(1);
}

// isEnabled is also false while a parent widget is disabled, so disabling the whole screen makes
// it read as not editing.
bool TFrmParametrosPDV::editando() const {
    return salvar->isEnabled();
}

// Searches all pages, nested group boxes included, and gives null for an unknown name. The callers
// in this class use the result without testing it, so a column renamed in a Monta method must be
// renamed in those calls too.
QWidget* TFrmParametrosPDV::Controle(const QString& nome) const {
    return Paginas->findChild<QWidget*>(nome);
}

void TFrmParametrosPDV::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The lists are loaded on the first show only. The flag is set before the load, so showing the
    // window again does not repeat it, even if the first attempt failed.
    if (!exibido_) {
        exibido_ = true;
        tulvar::ui::guarded([&] { FormShow(); });
    }
}

void TFrmParametrosPDV::FormShow() {
    FechaLinhas();
    CarregaCaixas();
    auto* impressoras = qobject_cast<QComboBox*>(Controle(QStringLiteral("outra_impressora")));
    {
        // Adding entries to an empty combo box selects the first one by itself. Signals are
        // blocked so that this passing selection is not announced, and index -1 then leaves no
        // printer chosen.
        const QSignalBlocker b(impressoras);
        impressoras->clear();
        impressoras->addItems(ListaImpressoras());
        impressoras->setCurrentIndex(-1);
    }
    Paginas->setCurrentIndex(0);
}

// Rebuilds the station list from the database and leaves nothing selected. The numbers are trimmed
// because salvarClick looks a station up by its exact text: "3" would not match a padded entry.
void TFrmParametrosPDV::CarregaCaixas() {
    const QSignalBlocker b(cbCaixa);
    cbCaixa->clear();
    const auto r = conexao_.exec(QStringLiteral("select estacao from parametros_pdv order by estacao"));
    for (int i = 0; i < r.rows(); ++i)
        cbCaixa->addItem(r.text(i, 0).trimmed());
    cbCaixa->setCurrentIndex(-1);
}

// Has to run before AbreLinhas. Clearing the list afterwards would drop the entry shown for the
// loaded station.
void TFrmParametrosPDV::CarregaParcelas() {
    auto* parcelas = qobject_cast<QComboBox*>(Controle(QStringLiteral("parcelamento_padrao")));
    const QSignalBlocker b(parcelas);
    parcelas->clear();
    const auto r = conexao_.exec(QStringLiteral("SELECT * FROM parcelas ORDER BY descricao"));
    const int f = r.column(QStringLiteral("descricao"));
    for (int i = 0; i < r.rows(); ++i)
        parcelas->addItem(r.text(i, f));
    parcelas->setCurrentIndex(-1);
}

// Opens the station's row in the three tables and then shows them in the controls. carregada_
// changes only after the three rows have opened, so a failure in one of them does not record the
// new station as loaded.
void TFrmParametrosPDV::AbreLinhas(int estacao) {
    for (TLinhaParametros* l : Linhas())
        l->Abre(conexao_, estacao);
    carregada_ = estacao;
    // The binding leaves a control disabled when it finds it so: the pages are freed while the
    // rows are shown, and go back to their state afterwards.
    QList<bool> estados;
    // The state of each page is remembered by position. When a station is merely being looked at,
    // the three pages go from disabled to enabled and back to disabled once the controls are
    // filled.
    for (QWidget* w : std::as_const(Painel)) {
        estados << w->isEnabled();
        w->setEnabled(true);
    }
    Vinculos.Carrega();
    for (int i = 0; i < Painel.size(); ++i)
        Painel.at(i)->setEnabled(estados.at(i));
}

// Resetting carregada_ to 0 makes alterarClick and excluirClick refuse until another station is
// loaded.
void TFrmParametrosPDV::FechaLinhas() {
    for (TLinhaParametros* l : Linhas())
        l->Fecha();
    carregada_ = 0;
}

// Ignored during an edit, so the rows being changed are not replaced. Text that is not a whole
// number, the empty text included, leaves the current rows as they are.
void TFrmParametrosPDV::cbCaixaChange(const QString& texto) {
    if (editando())
        return;
    bool ok = false;
    const int estacao = texto.trimmed().toInt(&ok);
    if (!ok)
        return;
    CarregaParcelas();
    AbreLinhas(estacao);
}

// Flips each button instead of setting it, so the two groups must always be in opposite states:
// with include, alter and delete on, save and abandon are off. A second call undoes the first.
void TFrmParametrosPDV::HabilitaBotoes() {
    for (QPushButton* b : {incluir, alterar, excluir, salvar, abandonar})
        b->setEnabled(!b->isEnabled());
    // Runs after the flip, because the pages and the station box follow the new state of salvar:
    // editing unlocks the pages and locks the box.
    for (QWidget* w : Painel)
        w->setEnabled(salvar->isEnabled());
    cbCaixa->setEnabled(!salvar->isEnabled());
}

// Starts a new station: picks its number, shows it in the box, opens its rows and switches to
// editing. The number exists only on the screen until salvarClick stores the rows.
void TFrmParametrosPDV::incluirClick() {
    Paginas->setCurrentIndex(0);
    FechaLinhas();
    const auto r =
        conexao_.exec(QStringLiteral("select max(coalesce(estacao,0)) + 1 as caixa from parametros_pdv"));
    // An empty table still returns one row, holding null, which gives station 1. With stations 1,
    // 2 and 5 the result is 6, so gaps are not reused. A result below 1, possible with negative
    // numbers, becomes 1.
    int nova = r.rows() > 0 && !r.isNull(0, 0) ? r.text(0, 0).toInt() : 1;
    if (nova < 1)
        nova = 1;
    {
        const QSignalBlocker b(cbCaixa);
        cbCaixa->addItem(QString::number(nova));
        cbCaixa->setCurrentIndex(cbCaixa->count() - 1);
    }
    CarregaParcelas();
    AbreLinhas(nova);
    auto* modelos = qobject_cast<QComboBox*>(Controle(QStringLiteral("sat_modelo")));
    {
        const QSignalBlocker b(modelos);
        modelos->clear();
        modelos->addItems(ModelosSATPDV());
    }
    // Replacing the entries lost whatever the list was showing, so the value of this one column is
    // put back on the control.
    Vinculos.Mostra(&ParametrosSAT, QStringLiteral("sat_modelo"));
    HabilitaBotoes();
    // A disabled or hidden control cannot take the focus, so this comes after HabilitaBotoes and
    // after the first page has been brought to the front.
    Controle(QStringLiteral("cortar_papel"))->setFocus();
    DicasInclusao(salvar, abandonar);
}

void TFrmParametrosPDV::alterarClick() {
    if (!carregada_) {
        Alerta(U("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    Paginas->setCurrentIndex(0);
    // The rows enter editing before the pages are unlocked, so nothing can be typed into a row
    // that is not being edited.
    for (TLinhaParametros* l : Linhas())
        l->Edita();
    HabilitaBotoes();
    Controle(QStringLiteral("cortar_papel"))->setFocus();
    DicasAlteracao(salvar, abandonar);
}

// Deletes the loaded station, carregada_, from the three tables after a confirmation. The deletes
// share one transaction and the commit comes last, so a refusal by any table skips it; the rows
// then stay loaded on the screen.
void TFrmParametrosPDV::excluirClick() {
    if (!carregada_) {
        Alerta(U("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!Pergunta(U("Deseja Realmente Excluir Este Registro ?")))
        return;
    try {
        tulvar::db::Transaction t(conexao_, tulvar::db::Isolation::ReadCommitted);
        // A table name cannot be a bound parameter, so it goes into the text through identifier,
        // while the station number is bound.
        for (TLinhaParametros* l : Linhas())
            conexao_.exec(QStringLiteral("DELETE FROM ") + tulvar::db::identifier(l->tabela()) +
                              QStringLiteral(" WHERE estacao = :pEst"),
                          {{QStringLiteral("pEst"), carregada_}});
        t.commit();
    } catch (const tulvar::db::Error&) {
        Alerta(U("Não É Possível Excluir Este Registro !"));
        return;
    }
    FechaLinhas();
    CarregaCaixas();
}

void TFrmParametrosPDV::salvarClick() {
    auto* fonte = qobject_cast<QComboBox*>(Controle(QStringLiteral("porta")));
    // Reduces the entry to its code before the rows are stored: "02 - Compacta" becomes "02". With
    // nothing selected the column keeps the value it had.
    if (fonte->currentIndex() >= 0)
        ParametrosPDV.Define(QStringLiteral("porta"), fonte->currentText().left(2));
    // The three rows of the station are stored together; a refusal (a station number taken
    // meanwhile) leaves them all in editing, as they were.
    TLinhaParametros::GravaJuntas(Linhas());
    const int estacao = carregada_;
    // Reached only when the rows were stored. An exception above leaves the buttons and pages in
    // editing, so the operator can correct the data and save again.
    HabilitaBotoes();
    CarregaCaixas();
    const QSignalBlocker b(cbCaixa);
    // CarregaCaixas leaves the box without a selection, so the saved station is selected again by
    // its number. Its rows are still the loaded ones.
    cbCaixa->setCurrentIndex(cbCaixa->findText(QString::number(estacao)));
}

// Leaves editing, cancels the changes in the rows and then closes them, so no station stays
// loaded. Reading the stations again also removes the number that incluirClick had added to the
// box but never stored.
void TFrmParametrosPDV::abandonarClick() {
    HabilitaBotoes();
    {
        const QSignalBlocker b(cbCaixa);
        cbCaixa->setCurrentIndex(-1);
    }
    for (TLinhaParametros* l : Linhas())
        l->Cancela();
    FechaLinhas();
    CarregaCaixas();
}

void TFrmParametrosPDV::PlanoFundoClick() {
    // The method is public, so it checks for editing itself and does not rely on the button being
    // locked with its page.
    if (!editando())
        return;
    const QString arquivo = EscolheImagem(this);
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Alerta(U("Não Foi Possível Abrir O Arquivo ") + arquivo + U(" !"));
        return;
    }
    // The picture is written as text, a backslash and x followed by two hexadecimal digits per
    // byte: the bytes FF D8 become \xffd8. The text is twice as long as the file, which is read
    // into memory whole.
    ParametrosPDV.Define(QStringLiteral("plano_fundo"),
                         QStringLiteral("\\x") + QString::fromLatin1(f.readAll().toHex()));
}

bool TFrmParametrosPDV::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Seen once, by the control of this window that has the focus, before it acts (a list
        // box would take F4 for itself).
        QWidget* foco = QApplication::focusWidget();
        // With the focus outside this window, only a key sent to the window itself counts.
        // isAncestorOf stops at window borders, so keys typed in a dialog opened over this screen
        // are left to that dialog.
        if (watched != (foco && (foco == this || isAncestorOf(foco)) ? static_cast<QObject*>(foco) : this))
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl or Alt pass through, so Alt+F4 does not trigger alterar. Shift is
        // not tested.
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const struct {
            int tecla;
            QPushButton* botao;
        } teclas[] = {{Qt::Key_F2, incluir},
                      {Qt::Key_F3, excluir},
                      {Qt::Key_F4, alterar},
                      {Qt::Key_F7, salvar},
                      {Qt::Key_F8, abandonar}};
        for (const auto& t : teclas)
            if (e->key() == t.tecla) {
                // The key is consumed even when its button is disabled. F7 outside an edit does
                // nothing, and the focused control does not receive it either.
                if (t.botao->isEnabled())
                    t.botao->click();
                return true;
            }
        if (e->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        return false;
    });
}

// Closes the three rows on every accepted route through close(), the Escape key included, before
// the base class handles the event.
void TFrmParametrosPDV::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        for (TLinhaParametros* l : Linhas())
            l->Fecha();
    });
    QWidget::closeEvent(e);
}
