/*
 * Edits the movement parameters of one station in a tabbed window, with one parameter row behind
 * each of the ten tabs. The constructor builds the tabs, and the Monta methods bind widgets to
 * columns through Vinculos. The first show opens the rows, fills the printer lists, loads the
 * values and applies the enable rules; later edits come back through Alterado. Confirmar posts the
 * rows one after another and closes, Cancelar cancels the edits and closes. Widgets are found
 * again by tab name and object name, so those names are part of the logic.
 */
#include "shell/uFrmParametrosMovimentacao.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include "shell/Aparencia.h"
#include "shell/MontadorParametros.h"
#include "shell/ParametrosEstacao.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using tulvar::db::Connection;

TFrmParametrosMovimentacao* FrmParametrosMovimentacao = nullptr;

namespace {

// The literals are read as UTF-8 so that accented captions such as Orçamentos come out right; the
// source has to stay in that encoding.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

using Montador = TMontadorParametros;

QLabel* Explicacao(const char* texto) {
    auto* l = new QLabel(U(texto));
    l->setWordWrap(true);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMargin(8);
    return l;
}

// Each pair holds a caption and then the code for the column. SimNao and NaoSim carry the same two
// codes and differ only in which comes first.
const char* const kSimNao[][2] = {{"Sim", "S"}, {"Não", "N"}};
QList<QPair<const char*, const char*>> SimNao() {
    return {{kSimNao[0][0], kSimNao[0][1]}, {kSimNao[1][0], kSimNao[1][1]}};
}
QList<QPair<const char*, const char*>> NaoSim() {
    return {{"Não", "N"}, {"Sim", "S"}};
}
// Adds a third code, B, to S and N, so a column offered with these options must not be read as a
// plain yes or no.
QList<QPair<const char*, const char*>> Bloqueio() {
    return {{"Sim", "S"}, {"Não", "N"}, {"Não mostrar Bloqueio", "B"}};
}

// The sale tab's check boxes in screen order, three to a row.
const char* const kChecksVenda[][2] = {
    {"TRABALHAR_COM_SERVICOS", "Trabalhar com Serviços?"},
    {"permitir_produto_sem_estoque", "Permitir Produto Sem Estoque?"},
    {"PEDIR_SENHA_ALTERAR_VALORUN", "Pedir Senha Alterar Valor Produto?"},
    {"exibir_status_debito", "Exibir Status Débito Cliente?"},
    {"mostra_desconto_produto", "Mostrar Desconto por Produto?"},
    {"pedir_senha_estorno", "Pedir Senha quando Estornar a Venda?"},
    {"promocao_somente_avista", "Preço Promocional a Prazo?"},
    {"permitir_alterar_nome_produto", "Permitir Alterar Nome Produto?"},
    {"permite_alterar_preco_un", "Permitir Alterar Preço Unitário Do Produto?"},
    {"aplicar_juros", "Aplicar Juros Nas Parcelas?"},
    {"permitir_alterar_nome_servico", "Permitir Alterar Nome Serviço?"},
    {"permitir_alterar_preco_servico", "Permitir Alterar Preço Unitário Do Serviço?"},
    {"MOSTRA_IMAGEM_PRODUTO", "Mostrar Imagem do Produto?"},
    {"cortar_papel", "Cortar Papel Automáticamente?"},
    {"ajustar_parcelas", "Alterar Uma Parcela E Ajustar As Demais Automaticamente?"},
    {"avisar_venda_lancada", "Avisar Quando Lançar Venda?"},
    {"arredondar_valor", "Arredondar Valor Das Parcelas?"},
    {"pergunta_botao_imprimir_vista", "Pergunta Imprimir Venda à Vista Com o Foco no Botão \"Sim (x)\"!"},
    {"controlar_cartoes", "Controlar Cartões e Cheques?"},
    {"botao_com_sem_nota", "Incluir botão Com/Sem Nota?"},
    {"pergunta_botao_imprimir_prazo", "Pergunta Imprimir Venda à Prazo Com o Foco no Botão \"Sim (x)\"!"},
    {"IMPRIMIR_PARCELAS_CARTAO", "Imprimir parcelas cartão?"},
    {"IMPRIMIR_VALE_TROCA", "Imprimir vale troca?"},
    {"imprimir_formas_pagto", "Imprimir Somente as Formas de Pagamento Maiores que \"0\"?"},
    {"IMPRIMIR_PARCELAS_CHEQUE", "Imprimir parcelas cheque?"},
    {"controlar_kits", "Controlar Kits?"},
    {"imprimir_promissoria", "Imprimir promissória nas vendas a prazo Jato de Tinta?"},
    {"exibir_ml", "Exibir Margem Lucro?"},
    {"utilizar_historico_produto", "Utilizar Histórico no produto?"},
    {"IMPRIMIR_LOCALIZACAO_PRODUTOS", "Imprimir localização e referências dos produtos ?"},
    {"campo_custo", "Mostrar Campo Custo?"},
    {"gerar_nfe", "Gerar NFE ?"},
    {"incluir_produto_automaticamente", "Adicionar Próximo Item Automaticamente?"},
    {"utilizar_status_servico", "Utilizar Status no Serviço ?"},
    {"incluir_mecanico", "Incluir Mecânicos?"},
    {"seta_impressora_padrao", "Setar Como Impressora Padrão durante a impressão ?"},
    {"INICIAR_VENDA_TIPO", "Iniciar Venda A PRAZO ?"},
    {"calcula_qtd", "Calcular Qtd pelo Valor Total ?"},
    {"mostrar_campos_impostos", "Mostrar Campos Dos Impostos (Usado para SAT e NFCe)?"},
    {"iniciar_pedido", "Iniciar como Pedido ?"},
    {"foco_documento", "Foco no botão Documento?"},
    {"permite_qtd_negativa", "Permitir venda com quantidade negativa?"},
    {"permite_alterar_data", "Permitir alterar data na venda?"},
    {"exibir_botoes_or_os", "Exibir Botões Condicional,OS e OR"},
    {"mesclar_tabelapreco_no_produto", "Mesclar nome da Tabela de preços com descrição do produto?"},
    {"INICIAR_DESCONTO_PORC", "Iniciar Desconto em %?"},
    {"pergunta_imprimir_segunda_via", "Perguntar se Deseja Imprimir Segunda via?"},
    {"segunda_via_pedido", "Imprimir 2ª via como pedido?"},
    {"IMPRIMIR_CHAMADA", "Imprimir Produtos Chamada"},
    {"pesquisa_simples_cliente", "Pesquisa Simples de Cliente"},
    {"foco_pagamento_desconto", "Foco no Pagamento a Vista no Desconto?"},
    {"recalcula_valor_venda", "Recalcular valores da venda na tela de pagamento?"},
    {"PESQUISA_AVANCADA_PRODUTOS", "Pesquisa Avançada de Produtos"},
    {"pesquisa_OS_documento", "Não Pesquisar OS no Campo Documento?"},
    {"PESQUISA_CONDICIONAL", "Pesquisar Condicionais antes de Importar"},
};

// The boxes whose change re-applies the second-copy rule.
const char* const kRegraSegundaVia[] = {"segunda_via_pedido",
                                        "recalcula_valor_venda",
                                        "foco_pagamento_desconto",
                                        "pesquisa_simples_cliente",
                                        "pesquisa_OS_documento",
                                        "PESQUISA_AVANCADA_PRODUTOS",
                                        "PESQUISA_CONDICIONAL",
                                        "imprimir_meia_folha",
                                        "imprimir_vale_presente",
                                        "IMPRIMIR_CHAMADA",
                                        "OMITIR_DOCS"};

// Adds a tab whose scroll area carries the object name that Controle later searches for, and hands
// the inner widget back through conteudo for a Monta method to fill. The tab widget and the scroll
// area take ownership, so the caller has nothing to delete.
QWidget* NovaPagina(QTabWidget* paginas, const char* nome, const char* caption, QWidget** conteudo) {
    auto* rolagem = new QScrollArea;
    rolagem->setObjectName(U(nome));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    *conteudo = new QWidget;
    rolagem->setWidget(*conteudo);
    paginas->addTab(rolagem, U(caption));
    return rolagem;
}

// The receipt-printer block of the consignment, quote and service-order tabs.
QGroupBox* BlocoImpressora(Montador& m) {
    auto* g = new QGroupBox(U("Impressora"));
    auto* f = new QGridLayout(g);
    f->addWidget(Rotulado("Impressora De Recibos", m.lista("impressora", ImpressorasRecibo())), 0, 0);
    f->addWidget(Rotulado("Porta", m.lista("porta", PortasImpressora())), 0, 1);
    // Starts without items: FormShow fills it, finding it by tab and by the name outra_impressora.
    // A further tab that uses this block has to be added to the list there.
    f->addWidget(Rotulado("Outra Impressora", m.lista("outra_impressora", {})), 1, 0);
    auto* linhas = m.texto("numero_linhas_pular", 3, true);
    linhas->setMaximumWidth(60);
    f->addWidget(Rotulado("QTD Linhas Pular", linhas), 1, 1);
    return g;
}

// Stacks one edit box per column in list order, all with the same limit. The columns belong to the
// row that m works on, so mensagem1 on two tabs means two different columns.
QGroupBox* Mensagens(Montador& m, const char* titulo, const QList<const char*>& colunas, int maximo) {
    auto* g = new QGroupBox(U(titulo));
    auto* v = new QVBoxLayout(g);
    for (const char* c : colunas)
        v->addWidget(m.texto(c, maximo));
    return g;
}

} // namespace

// Entries start with a two-digit code and stand in code order. ImpressorasRecibo cuts this list by
// position, so a new entry belongs at the end unless the other tabs are to offer it as well.
const QStringList& ImpressorasReciboVenda() {
    static const QStringList l = {
        U("00 - Não Imprimir Recibo"), U("01 - Padrão Windows"), U("02 - Bematech MP20MI"),
        U("03 - Outra Impressora"),    U("04 - Generico"),       U("05 - Lx-300"),
        U("06 - Generica 40 Colunas")};
    return l;
}

// Takes the first five entries, 00 to 04; only the sale tab also offers 05 and 06.
const QStringList& ImpressorasRecibo() {
    static const QStringList l = ImpressorasReciboVenda().mid(0, 5);
    return l;
}

const QStringList& PortasImpressora() {
    static const QStringList l = {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("COM1"),
                                  QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")};
    return l;
}

// Grava keeps just the first two characters of the chosen text, so the codes must stay two digits
// wide at the start of each entry.
const QStringList& TamanhosFonteRecibo() {
    static const QStringList l = {QStringLiteral("01 - Normal"), QStringLiteral("02 - Compacta"),
                                  QStringLiteral("03 - Compacta Negrito")};
    return l;
}

TFrmParametrosMovimentacao::TFrmParametrosMovimentacao(Connection& conexao, int estacao, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmParametrosMovimentacao"));
    setWindowTitle(U("Parâmetros Movimentação"));
    // This hook and EscolhePasta are members that can be replaced after construction; the printer
    // one is first called when the window is shown. The leading :: picks the free function, since
    // the plain name means the member here.
    ListaImpressoras = [] { return ::ListaImpressoras(); };
    EscolhePasta = [](QWidget* pai, const QString& inicial) {
        return tulvar::ui::chooseFolder(pai, U("Pasta onde Serão Salvos os Arquivos de Bancos"), inicial);
    };
    auto* layout = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(Paginas, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BotoesConfirmarCancelar(this, rodape, Confirmar, Cancelar);
    layout->addLayout(rodape);
    tulvar::ui::connectGuarded(Confirmar, &QPushButton::clicked, this,
                               &TFrmParametrosMovimentacao::ConfirmarClick);
    tulvar::ui::connectGuarded(Cancelar, &QPushButton::clicked, this,
                               &TFrmParametrosMovimentacao::CancelarClick);
    tulvar::ui::connectGuarded(&Vinculos, &TVinculosParametros::Alterado, this,
                               &TFrmParametrosMovimentacao::Alterado);

    // Each NovaPagina call overwrites c with the content of its new tab, so a Monta call must come
    // straight after the call for its own tab. The call order is the tab order on screen.
    QWidget* c = nullptr;
    NovaPagina(Paginas, "tabGeral", "Geral", &c);
    MontaGeral(c);
    NovaPagina(Paginas, "tabVenda", "Venda", &c);
    MontaVenda(c);
    NovaPagina(Paginas, "tabCondicional", "Condicional", &c);
    MontaCondicional(c);
    NovaPagina(Paginas, "tabOrcamentos", "Orçamentos", &c);
    MontaOrcamentos(c);
    NovaPagina(Paginas, "tabOrdemServico", "Ordem De Serviço", &c);
    MontaOs(c);
    NovaPagina(Paginas, "tabCartao", "Cartão", &c);
    MontaCartao(c);
    NovaPagina(Paginas, "tabConsultaSPC", "Consulta SPC", &c);
    MontaSPC(c);
    NovaPagina(Paginas, "tabEnvioSMS", "Envio de SMS", &c);
    MontaSMS(c);
    NovaPagina(Paginas, "tabBoleto", "Boleto", &c);
    MontaBoleto(c);
    NovaPagina(Paginas, "tabBalanca", "Balança", &c);
    MontaBalanca(c);

    // The window sees the keys first: Enter moves on, Esc saves.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Needs the sale tab to exist, since it fills the parcelamento_padrao box by name. The rows
    // are not open yet at this point; the values come with the first show.
    FormCreate();
}

TFrmParametrosMovimentacao::~TFrmParametrosMovimentacao() {
    tulvar::ui::markClosing(this);
    if (FrmParametrosMovimentacao == this)
        FrmParametrosMovimentacao = nullptr;
    // Covers a window that is destroyed without a close event or was never shown. After a normal
    // close the rows are closed a second time here, so Fecha has to accept a row that is already
    // closed.
    for (TLinhaParametros* l : Linhas())
        l->Fecha();
}

// The one list that opening, posting, cancelling and closing loop over; a row left out would be
// neither loaded nor saved. The order matters in Grava, which stops at the first failure: if
// ParametrosOs, the fifth, fails, the first four are already posted and the last five have not
// been tried.
QList<TLinhaParametros*> TFrmParametrosMovimentacao::Linhas() {
    return {&ParametrosGeraisMovimento,
            &ParametrosVenda,
            &ParametrosCondicional,
            &ParametrosOrcamentos,
            &ParametrosOs,
            &ParametrosCartao,
            &ParametrosSPC,
            &parametrosSMS,
            &ParametrosBalanca,
            &ParametrosBoleto};
}

// Looks for the tab first and then for the widget inside it at any depth, because the same column
// name occurs on several tabs, for example mensagem1. An unknown tab or widget gives null, so the
// names passed in have to match those set when the tab was built.
QWidget* TFrmParametrosMovimentacao::Controle(const QString& pagina, const QString& nome) const {
    auto* p = Paginas->findChild<QWidget*>(pagina);
    return p ? p->findChild<QWidget*>(nome) : nullptr;
}

void TFrmParametrosMovimentacao::MontaGeral(QWidget* pagina) {
    // The builder joins each widget it makes to a column of this one row. The other Monta methods
    // do the same with their own row, so the row and the column name together identify a value.
    Montador m{Vinculos, ParametrosGeraisMovimento};
    auto* v = new QVBoxLayout(pagina);
    auto* debito = new QGroupBox(U("Débito Até"));
    auto* g = new QGridLayout(debito);
    g->addWidget(new QLabel(U("Status")), 0, 1);
    const char* const limites[] = {"valor_debito_ate1", "valor_debito_ate2", "valor_debito_ate3",
                                   "valor_debito_ate4"};
    const char* const cores[] = {"#2e7d32", "#f9a825", "#ef6c00", "#c62828"};
    // Grid row 0 holds the Status heading, so limit i goes to row i + 1: the first pass puts
    // valor_debito_ate1 in row 1 beside the green dot imgStatus1, the last puts valor_debito_ate4
    // in row 4 beside the red one. limites and cores must keep the same length and order.
    for (int i = 0; i < 4; ++i) {
        g->addWidget(m.numero(limites[i], {}, true), i + 1, 0);
        auto* figura = new QLabel;
        figura->setObjectName(QStringLiteral("imgStatus%1").arg(i + 1));
        figura->setFixedSize(18, 18);
        figura->setStyleSheet(QStringLiteral("background:%1; border-radius:9px;").arg(U(cores[i])));
        g->addWidget(figura, i + 1, 1);
    }
    v->addWidget(debito);
    v->addWidget(m.radio("modo_arredondamento", "Valor Total Produto Modo",
                         {{"Arredondamento", "A"}, {"Truncamento", "T"}}, 2));
    v->addStretch(1);
}

void TFrmParametrosMovimentacao::MontaVenda(QWidget* pagina) {
    Montador m{Vinculos, ParametrosVenda};
    auto* v = new QVBoxLayout(pagina);
    auto* checks = new QGridLayout;
    // Fills the grid from left to right: the box with i = 7 lands in row 2, column 1. Adding or
    // removing a table entry shifts the boxes after it but changes no binding, as those go by
    // name.
    int i = 0;
    for (const auto& c : kChecksVenda) {
        // This column holds P or V instead of the builder's default pair, so it is picked out by
        // name. The comparison is case-sensitive and must match the spelling in kChecksVenda.
        const bool tipoVenda = qstrcmp(c[0], "INICIAR_VENDA_TIPO") == 0;
        checks->addWidget(tipoVenda ? m.check(c[0], c[1], QStringLiteral("P"), QStringLiteral("V"))
                                    : m.check(c[0], c[1]),
                          i / 3, i % 3);
        ++i;
    }
    v->addLayout(checks);

    auto* baixo = new QGridLayout;
    auto* juros = new QGroupBox(U("Juros e Parcelamento"));
    auto* gj = new QGridLayout(juros);
    gj->addWidget(Rotulado("Parcelamento Padrão Para Vendas A Prazo", m.lista("parcelamento_padrao", {})), 0,
                  0, 1, 3);
    gj->addWidget(m.radio("tipo_juros", "Tipo De Juros Aplicar Nas Parcelas",
                          {{"Simples", "S"}, {"Composto", "C"}}, 2, "S"),
                  1, 0, 1, 3);
    auto* prazo = m.texto("acima_prazo", 3, true);
    prazo->setMaximumWidth(60);
    gj->addWidget(Rotulado("Prazo Maior Que", prazo), 2, 0);
    gj->addWidget(Rotulado("% Juros", m.numero("valor_juros", {}, true)), 2, 1);
    gj->addWidget(Rotulado("Total % Desconto Permitido", m.numero("total_desconto_permitido", {}, true)), 2,
                  2);
    baixo->addWidget(juros, 0, 0);

    auto* impressao = new QGroupBox(U("Impressão"));
    auto* gi = new QGridLayout(impressao);
    gi->addWidget(Rotulado("Impressora De Recibos", m.lista("impressora", ImpressorasReciboVenda())), 0, 0);
    gi->addWidget(Rotulado("Outra Impressora", m.lista("outra_impressora", {})), 0, 1);
    // On this tab the porta column keeps the receipt font size, not a printer port as in
    // BlocoImpressora. Grava writes the two-character code into the row just before posting.
    gi->addWidget(Rotulado("Tamanho da Fonte", m.lista("porta", TamanhosFonteRecibo(), false, true)), 1, 0);
    auto* vias = new QWidget;
    auto* hv = new QHBoxLayout(vias);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->addWidget(Rotulado("Nº de Vias(Imprimir)", m.spin("numero_vias", 99)));
    auto* pular = m.texto("numero_linhas_pular", 3, true);
    pular->setMaximumWidth(60);
    hv->addWidget(Rotulado("QTD Linhas Pular", pular));
    gi->addWidget(vias, 1, 1);
    auto* etiqueta = m.radio("imprimir_etiqueta", "Usar Impressora Etiqueta", SimNao(), 2, "");
    // The two options fill row 0 of the group's grid, so the printer list goes below them in row
    // 1. The cast is unchecked: m.radio has to keep giving its group a QGridLayout. The
    // bloquear_cliente groups rely on the same thing for their dias_carencia box.
    static_cast<QGridLayout*>(etiqueta->layout())->addWidget(m.lista("impressora_etiqueta", {}), 1, 0, 1, 2);
    gi->addWidget(etiqueta, 2, 0, 1, 2);
    baixo->addWidget(impressao, 0, 1);

    auto* bloqueio =
        m.radio("bloquear_cliente", "Bloquear Cliente Com Situação Irregular? ", Bloqueio(), 3, "");
    static_cast<QGridLayout*>(bloqueio->layout())
        ->addWidget(Rotulado("Dias de Carência", m.spin("dias_carencia")), 1, 0);
    baixo->addWidget(bloqueio, 1, 0);
    baixo->addWidget(Mensagens(m, "Mensagem Do Cupom De Recibo ",
                               {"mensagem1", "mensagem2", "mensagem3", "mensagem4"}, 48),
                     1, 1);

    auto* iniciar = new QGroupBox(U("Venda"));
    auto* gn = new QGridLayout(iniciar);
    auto* ckVendedor = m.check("iniciar_codigo_vendedor", "Iniciar Vendedor Preenchido?");
    auto* ckCliente = m.check("iniciar_codigo_cliente", "Iniciar Cliente Preenchido?");
    gn->addWidget(ckVendedor, 0, 0);
    gn->addWidget(ckCliente, 0, 2);
    // Builds the seller and customer boxes alike, with column name, grid column and search handler
    // taken from the tuple. Both tuples must have the same type for the braced list to compile, so
    // a new handler needs the same signature.
    for (const auto& [coluna, col, handler] :
         {std::tuple{"codigo_vendedor", 0, &TFrmParametrosMovimentacao::codigo_vendedorPropertiesButtonClick},
          std::tuple{"codigo_cliente", 2,
                     &TFrmParametrosMovimentacao::codigo_clientePropertiesButtonClick}}) {
        auto* e = m.texto(coluna, 9);
        e->setMaximumWidth(110);
        auto* b = new QToolButton;
        // The enable methods find the button by this name, the column name plus Botao, for example
        // codigo_vendedorBotao.
        b->setObjectName(U(coluna) + QStringLiteral("Botao"));
        b->setText(QStringLiteral("..."));
        // Keeps the button out of the tab order and leaves the focus where it was when the button
        // is clicked; the keyboard way to the same search is F6.
        b->setFocusPolicy(Qt::NoFocus);
        tulvar::ui::connectGuarded(b, &QToolButton::clicked, this, handler);
        auto* caixa = new QWidget;
        auto* hc = new QHBoxLayout(caixa);
        hc->setContentsMargins(0, 0, 0, 0);
        hc->setSpacing(0);
        hc->addWidget(e);
        hc->addWidget(b);
        hc->addStretch(1);
        gn->addWidget(caixa, 1, col, 1, 2);
    }
    // Counting from 2 puts the first box in row 2, below the code boxes of row 1. Then linha 3
    // gives row 2, column 2, linha 4 gives row 3, column 0, and the fifth box, with linha 6,
    // stands alone in row 4.
    int linha = 2;
    for (const auto& c :
         {std::pair{"imprimir_meia_folha", "Imprimir Meia A4 se for impressão a Jato de Tinta?"},
          std::pair{"imprimir_vale_presente", "Imprimir Vale presentes"},
          std::pair{"imprimir_promissoria_generica", "Imprimir promissória nas vendas a prazo Generica?"},
          std::pair{"OMITIR_DOCS", "Omitir Docs Emitente na impressão"},
          std::pair{"CONTROLE_VENCIMENTO_SIMPLES", "Controle simples de Vencimento?"}}) {
        gn->addWidget(m.check(c.first, c.second), linha / 2 + 1, (linha % 2) * 2, 1, 2);
        ++linha;
    }
    baixo->addWidget(iniciar, 2, 0, 1, 2);
    v->addLayout(baixo);
    v->addStretch(1);
    tulvar::ui::connectGuarded(ckVendedor, &QCheckBox::toggled, this,
                               &TFrmParametrosMovimentacao::iniciar_codigo_vendedorPropertiesChange);
    tulvar::ui::connectGuarded(ckCliente, &QCheckBox::toggled, this,
                               &TFrmParametrosMovimentacao::iniciar_codigo_clientePropertiesChange);
}

void TFrmParametrosMovimentacao::MontaCondicional(QWidget* pagina) {
    Montador m{Vinculos, ParametrosCondicional};
    auto* g = new QGridLayout(pagina);
    auto* checks = new QVBoxLayout;
    checks->addWidget(m.check("incluir_produto_automaticamente", "Adicionar Próximo Item Automaticamente?"));
    checks->addWidget(m.check("senha_manutencao_condicional", "Pedir Senha na Manutenção de Condicional?"));
    checks->addWidget(m.check("MOSTRAR_PRECO_PRAZO", "Mostrar Preço a Prazo"));
    g->addLayout(checks, 0, 0);
    g->addWidget(m.radio("bloquear_cliente", "Bloquear Cliente Com Situação Irregular", NaoSim(), 2, "N"), 1,
                 0);
    g->addWidget(m.radio("exibir_status_debito", "Exibir Status Débito Cliente", NaoSim(), 2, "N"), 2, 0);
    g->addWidget(
        m.radio("permite_alterar_preco_un", "Permitir Alterar Preço Unitário Do Produto", NaoSim(), 2, "N"),
        3, 0);
    g->addWidget(m.radio("preco_v_p", "Buscar Preço à", {{"VISTA", "V"}, {"PRAZO", "P"}}, 2, ""), 4, 0);
    g->addWidget(BlocoImpressora(m), 0, 1, 2, 1);
    g->addWidget(Mensagens(m, "Mensagem Do Cupom De Recibo", {"mensagem1", "mensagem2"}, 48), 2, 1, 2, 1);
    // Row 5 holds nothing and takes the spare height, which keeps the groups together at the top.
    g->setRowStretch(5, 1);
}

void TFrmParametrosMovimentacao::MontaOrcamentos(QWidget* pagina) {
    Montador m{Vinculos, ParametrosOrcamentos};
    auto* g = new QGridLayout(pagina);
    auto* checks = new QGridLayout;
    // The last argument replaces the object name, which is otherwise the column name.
    // ckTrabalharServicosClick finds this box and ckPermitirAlterarProd by these names, so a
    // rename has to be made there too.
    auto* trabalhar = m.check("trabalho_servico", "Trabalhar Com Serviços?", {}, {}, "ckTrabalharServicos");
    QCheckBox* lista[] = {
        m.check("exibir_status_debito", "Exibir Status Débito Cliente?"),
        m.check("permitir_alterar_nome_produto", "Permitir Alterar Nome Produto?"),
        m.check("incluir_parcelas", "Adicionar Parcelas no Orçamento?"),
        m.check("campo_custo", "Mostrar Campo Custo?"),
        m.check("permite_qtd_negativa", "Permitir orçamento com quantidade negativa?"),
        m.check("bloquear_cliente", "Bloquear Cliente Com Situação Irregular?", {}, {}, "ckBloquearCliente"),
        m.check("permite_alterar_preco_un", "Permitir Alterar Preço Unitário Do Produto?"),
        m.check("pedir_senha_alterar_valorun", "Pedir Senha Alterar Valor Produto?"),
        m.check("senha_manutencao_orcamento", "Pedir Senha na Manutenção de Orçamento?", {}, {},
                "ckSenhaManutencaoOrcamento"),
        m.check("senha_manutencao_orcamento", "Pedir Senha Importar Orçamento", {}, {},
                "ckSenhaImportarOrcamento"),
        trabalhar,
        m.check("altera_nome_servico", "Permitir Alterar Nome Serviço?", {}, {}, "ckPermitirAlterarProd"),
        m.check("exibir_ml", "Exibir Margem Lucro?"),
        m.check("permitir_produto_sem_estoque", "Permitir Produto Sem Estoque?"),
        m.check("retirar_estoque", "Retirar Produto do Estoque ?"),
    };
    // Two boxes to a row: trabalhar has i = 10 and lands in row 5, column 0, with the
    // ckPermitirAlterarProd box it controls right beside it in column 1.
    int i = 0;
    for (QCheckBox* c : lista) {
        checks->addWidget(c, i / 2, i % 2);
        ++i;
    }
    g->addLayout(checks, 0, 0, 1, 2);
    g->addWidget(BlocoImpressora(m), 1, 0);
    auto* outros = new QGroupBox(U("Orçamento"));
    auto* go = new QHBoxLayout(outros);
    go->addWidget(Rotulado("Nº de Vias(Imprimir)", m.spin("numero_vias", 99)));
    auto* validade = m.texto("qtd_dias_validade_precos", 3, true);
    validade->setMaximumWidth(60);
    go->addWidget(Rotulado("QTD Dias Validade Preços", validade));
    go->addStretch(1);
    g->addWidget(outros, 1, 1);
    g->addWidget(Mensagens(m, "Mensagem Do Cupom De Recibo", {"mensagem1", "mensagem2"}, 48), 2, 0);
    auto* bloqueio = m.radio("bloquear_cliente", "Bloquear Cliente Com Situação Irregular? ", Bloqueio(), 3,
                             "", "rgBloquearCliente");
    static_cast<QGridLayout*>(bloqueio->layout())
        ->addWidget(Rotulado("Dias de Carência", m.spin("dias_carencia")), 1, 0);
    g->addWidget(bloqueio, 2, 1);
    g->setRowStretch(3, 1);
    // setChecked does not emit clicked, so loading the values will not run this handler; FormShow
    // calls it itself.
    tulvar::ui::connectGuarded(trabalhar, &QCheckBox::clicked, this,
                               &TFrmParametrosMovimentacao::ckTrabalharServicosClick);
}

void TFrmParametrosMovimentacao::MontaOs(QWidget* pagina) {
    Montador m{Vinculos, ParametrosOs};
    auto* g = new QGridLayout(pagina);
    auto* checks = new QVBoxLayout;
    checks->addWidget(m.check("exibir_status_debito", "Exibir Status Débito Cliente?"));
    checks->addWidget(m.check("bloquear_cliente", "Bloquear Cliente Com Situação Irregular?"));
    checks->addWidget(m.check("permitir_alterar_nome_produto", "Permitir Alterar Nome Produto?"));
    checks->addWidget(m.check("permite_alterar_preco_un", "Permitir Alterar Preço Unitário Do Produto?"));
    checks->addWidget(m.check("incluir_mecanico", "Incluir Mecânico?"));
    checks->addWidget(m.check("trabalhar_visitas_clientes", "Trabalhar com Ficha de Visitas?"));
    auto* validade = m.texto("qtd_dias_validade_precos", 3, true);
    validade->setMaximumWidth(60);
    checks->addWidget(Rotulado("QTD Dias Validade Preços", validade));
    g->addLayout(checks, 0, 0);
    g->addWidget(BlocoImpressora(m), 0, 1);
    // The six message columns are split over two groups, 1 to 3 here and 4 to 6 in the next, with
    // a limit of 53 where the receipt messages of the other tabs have 48.
    g->addWidget(Mensagens(m, "Mensagem Comunicado 1", {"mensagem1", "mensagem2", "mensagem3"}, 53), 1, 0);
    g->addWidget(Mensagens(m, "Mensagem Comunicado 2", {"mensagem4", "mensagem5", "mensagem6"}, 53), 1, 1);
    g->setRowStretch(2, 1);
}

void TFrmParametrosMovimentacao::MontaCartao(QWidget* pagina) {
    Montador m{Vinculos, ParametrosCartao};
    auto* g = new QGridLayout(pagina);
    QStringList parcelas;
    for (int i = 1; i <= 24; ++i)
        parcelas << QString::number(i);
    int coluna = 0;
    // The three brands share one layout and differ in the column prefix: visa_, master_ or outro_
    // goes in front of each column name. The row must therefore have the full set of columns for
    // each prefix.
    for (const auto& [prefixo, nome] : {std::pair{"visa_", "Visa"}, std::pair{"master_", "Master"},
                                        std::pair{"outro_", "Outros Cartões"}}) {
        auto* bandeira = new QGroupBox;
        auto* vb = new QVBoxLayout(bandeira);
        auto* figura = new QLabel(U(nome));
        // Drops the trailing underscore, so visa_ gives the name imgvisa.
        figura->setObjectName(QStringLiteral("img") + U(prefixo).chopped(1));
        figura->setAlignment(Qt::AlignCenter);
        QFont f = figura->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 4);
        figura->setFont(f);
        vb->addWidget(figura);
        // Returns the prefixed name by value. The pointer that constData() takes from such a
        // temporary is valid until the end of the statement it stands in, which covers the builder
        // call; it must not be stored in a variable.
        const auto col = [p = QString::fromUtf8(prefixo)](const char* s) { return (p + U(s)).toUtf8(); };
        auto* credito = new QGroupBox(U("Opções de Cartão de Crédito"));
        auto* vc = new QVBoxLayout(credito);
        auto* avista = new QGroupBox(U("À Vista"));
        auto* ha = new QHBoxLayout(avista);
        ha->addWidget(Rotulado("% Juros", m.numero(col("credito_juro_avista").constData())));
        auto* reembolso = new QWidget;
        auto* hr = new QHBoxLayout(reembolso);
        hr->setContentsMargins(0, 0, 0, 0);
        hr->addWidget(m.spin(col("credito_reembolso").constData()));
        hr->addWidget(new QLabel(U("Dias")));
        ha->addWidget(Rotulado("Reembolso", reembolso));
        vc->addWidget(avista);
        auto* parcelado = new QGroupBox(U("Parcelado"));
        auto* gp = new QGridLayout(parcelado);
        // The range number is both part of the column name and the grid row: for Visa, faixa 2
        // binds visa_credito_parcela2_de, visa_credito_parcela2_ate and visa_credito_juro_parcela2
        // in row 2. Numbering starts at 1 to match the columns, so grid row 0 stays empty.
        for (int faixa = 1; faixa <= 3; ++faixa) {
            const QByteArray de = col("credito_parcela") + QByteArray::number(faixa) + "_de";
            const QByteArray ate = col("credito_parcela") + QByteArray::number(faixa) + "_ate";
            const QByteArray juro = col("credito_juro_parcela") + QByteArray::number(faixa);
            gp->addWidget(new QLabel(U("Parcelas de")), faixa, 0);
            gp->addWidget(m.lista(de.constData(), parcelas, true), faixa, 1);
            gp->addWidget(new QLabel(U("Até")), faixa, 2);
            gp->addWidget(m.lista(ate.constData(), parcelas, true), faixa, 3);
            gp->addWidget(new QLabel(U("% Juro")), faixa, 4);
            auto* caixaJuro = m.numero(juro.constData());
            caixaJuro->setMinimumWidth(60);
            gp->addWidget(caixaJuro, faixa, 5);
        }
        vc->addWidget(parcelado);
        vb->addWidget(credito);
        auto* debito = new QGroupBox(U("Opções de Cartão de Débito"));
        auto* fd = new QFormLayout(debito);
        fd->addRow(U("% Juros"), m.numero(col("debito_juro").constData()));
        fd->addRow(U("Quantidade de Dias Para Reembolso"), m.spin(col("debito_dias_reembolso").constData()));
        vb->addWidget(debito);
        g->addWidget(bandeira, 0, coluna++);
    }
    auto* antecipacao = new QGroupBox(U("Antecipação"));
    auto* fa = new QFormLayout(antecipacao);
    fa->addRow(U("% Juro"), m.numero("antecipacao_juro"));
    g->addWidget(antecipacao, 1, 0);
    g->setRowStretch(2, 1);
}

void TFrmParametrosMovimentacao::MontaSPC(QWidget* pagina) {
    Montador m{Vinculos, ParametrosSPC};
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(Explicacao(
        "A consulta ao SPC pelo sistema só é possível para associados da Associação Comercial da sua cidade "
        "que "
        "possuam código de acesso e senha. A Associação Comercial precisa utilizar o sistema do fornecedor "
        "credenciado para as consultas. O serviço é cobrado: os valores das consultas são informados pela "
        "Associação Comercial. Em caso de dúvidas, procure a Associação Comercial ou o suporte do sistema."));
    v->addWidget(m.radio("exibebotaovenda", "Mostrar Botão de Consulta na Venda?", SimNao(), 2, ""));
    auto* login = new QGroupBox(U("Dados do Login"));
    auto* f = new QFormLayout(login);
    f->addRow(U("Código de Acesso"), m.texto("codigo_acesso", 20));
    f->addRow(U("Senha de Acesso"), m.senha("senha_acesso", 20));
    f->addRow(U("Código da Consulta"), m.texto("CODIGO_CONSULTA", 4));
    v->addWidget(login);
    v->addStretch(1);
}

void TFrmParametrosMovimentacao::MontaSMS(QWidget* pagina) {
    Montador m{Vinculos, parametrosSMS};
    auto* v = new QVBoxLayout(pagina);
    v->addWidget(Explicacao("O envio de SMS pelo sistema exige um cadastro junto ao fornecedor do sistema e "
                            "a compra de créditos de "
                            "envio. O serviço é cobrado."));
    auto* login = new QGroupBox(U("Dados do Login"));
    auto* f = new QFormLayout(login);
    f->addRow(U("EMAIL"), m.texto("email", 60));
    f->addRow(U("Senha de Acesso"), m.senha("senha", 30));
    v->addWidget(login);
    v->addStretch(1);
}

void TFrmParametrosMovimentacao::MontaBoleto(QWidget* pagina) {
    Montador m{Vinculos, ParametrosBoleto};
    auto* g = new QGridLayout(pagina);
    auto* docto = new QGroupBox(U("Documento"));
    auto* fd = new QFormLayout(docto);
    fd->addRow(U("Espécie Docto"), m.texto("especie", 3));
    fd->addRow(U("Aceite"), m.lista("aceite", {U("SIM"), U("NÃO")}));
    fd->addRow(U("Moeda"), m.texto("moeda", 3));
    fd->addRow(U("Carteira"), m.texto("carteira", 3));
    fd->addRow(U("Layout"), m.lista("layout", {U("Carne"), U("Fatura"), U("Padrao"), U("PadraoEntrega")}));
    g->addWidget(docto, 0, 0);
    auto* valores = new QGroupBox(U("Valores"));
    auto* fv = new QFormLayout(valores);
    const QString pct = QStringLiteral("% ");
    fv->addRow(U("Mora"), m.numero("valor_juros_mora", pct));
    fv->addRow(U("Multa"), m.numero("valor_porc_juros_multa", pct));
    // The prefix given here is only the starting one: desconto_em_reaisPropertiesChange swaps it
    // when the discount is in reais. The other three boxes keep theirs.
    fv->addRow(U("Desconto"), m.numero("valor_porc_desconto", pct));
    fv->addRow(U("Abatimento"), m.numero("valor_porc_abatimento", pct));
    auto* reais = m.check("desconto_em_reais", "Utilizar desconto em reais ?");
    fv->addRow(reais);
    g->addWidget(valores, 0, 1);
    auto* dias = new QGroupBox(U("Dias"));
    auto* fdi = new QFormLayout(dias);
    fdi->addRow(U("Dias Protestar"), m.spin("dias_protesto"));
    fdi->addRow(U("(+) Dias Multa"), m.spin("dias_multa"));
    fdi->addRow(U("(-) Dias Desconto"), m.spin("dias_desconto"));
    fdi->addRow(U("(-) Dias Abatimento"), m.spin("dias_abatimento"));
    fdi->addRow(m.radio("TIPO_DIAS_PROTESTO", "Protestar Dias", {{"Corridos", "C"}, {"Úteis", "U"}}, 2, ""));
    g->addWidget(dias, 0, 2);
    auto* instrucoes = new QGroupBox(U("Códigos Instruções"));
    auto* hi = new QHBoxLayout(instrucoes);
    for (const char* c : {"instrucao1", "instrucao2", "instrucao3"})
        hi->addWidget(m.texto(c, 100, true));
    g->addWidget(instrucoes, 1, 0, 1, 3);
    g->addWidget(Rotulado("Mensagem", m.memo("mensagem", 250)), 2, 0, 1, 3);
    auto* pasta = new QWidget;
    auto* hp = new QHBoxLayout(pasta);
    hp->setContentsMargins(0, 0, 0, 0);
    hp->addWidget(m.texto("path_bancos", 250), 1);
    auto* botao = new QToolButton;
    botao->setObjectName(QStringLiteral("path_bancosBotao"));
    botao->setText(QStringLiteral("..."));
    hp->addWidget(botao);
    tulvar::ui::connectGuarded(botao, &QToolButton::clicked, this,
                               &TFrmParametrosMovimentacao::path_bancosPropertiesButtonClick);
    g->addWidget(Rotulado("Pasta onde Serão Salvos os Arquivos de Bancos", pasta), 3, 0, 1, 3);
    g->setRowStretch(4, 1);
    tulvar::ui::connectGuarded(reais, &QCheckBox::toggled, this,
                               &TFrmParametrosMovimentacao::desconto_em_reaisPropertiesChange);
}

void TFrmParametrosMovimentacao::MontaBalanca(QWidget* pagina) {
    Montador m{Vinculos, ParametrosBalanca};
    auto* f = new QFormLayout(pagina);
    f->addRow(U("Número Identificador Código Balança"), m.spin("identificador_codigo_balanca", 9));
    f->addRow(U("Posição Inicial Código Produto Na Etiqueta Da Balança"),
              m.spin("posicao_inicial_codigo", 13));
    // Despite their names, the two posicao_final columns are captioned as lengths, not end
    // positions: a code that occupies positions 3 to 7 is entered as start 3 and length 5.
    f->addRow(U("Tamanho Do Código Produto Na Etiqueta Da Balança"), m.spin("posicao_final_codigo", 13));
    f->addRow(U("Posição Inicial Valor Total Produto Na Etiqueta Da Balança"),
              m.spin("posicao_inicial_valor", 13));
    f->addRow(U("Tamanho Do Valor Total Produto Na Etiqueta Da Balança"), m.spin("posicao_final_valor", 13));
}

// Fills the instalment-plan list of the sale tab from the parcelas table, sorted by descricao.
// This runs in the constructor, ahead of Vinculos.Carrega, so the entries are already there when
// the stored plan is shown. An empty table leaves the list empty.
void TFrmParametrosMovimentacao::FormCreate() {
    const auto r = conexao_.exec(QStringLiteral("SELECT * FROM parcelas ORDER BY descricao"));
    for (int i = 0; i < r.rows(); ++i)
        parcelas_ << r.text(i, QStringLiteral("descricao"));
    auto* box =
        qobject_cast<QComboBox*>(Controle(QStringLiteral("tabVenda"), QStringLiteral("parcelamento_padrao")));
    box->addItems(parcelas_);
}

void TFrmParametrosMovimentacao::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        // Show events come again whenever the window is hidden and shown, but loading twice would
        // overwrite edits in progress. The flag is set before the call because FormShow itself
        // maximises the surrounding window, and a nested show event must not start it again.
        if (!exibido_) {
            exibido_ = true;
            FormShow();
        }
    });
}

void TFrmParametrosMovimentacao::FormShow() {
    // A child of the main window opens maximised at the top-left corner of its client area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->move(0, 0);
        sub->showMaximized();
    }
    if (FrmMenu)
        AplicaAparenciaPaginas(this);
    // The order from here on matters: open the rows, fill the printer lists, load the widgets, and
    // only then apply the rules that read the loaded check boxes.
    for (TLinhaParametros* l : Linhas())
        l->Abre(conexao_, estacao_);
    const QStringList impressoras = ListaImpressoras ? ListaImpressoras() : QStringList();
    for (const auto& [pagina, nome] :
         {std::pair{"tabVenda", "outra_impressora"}, std::pair{"tabVenda", "impressora_etiqueta"},
          std::pair{"tabCondicional", "outra_impressora"}, std::pair{"tabOrcamentos", "outra_impressora"},
          std::pair{"tabOrdemServico", "outra_impressora"}}) {
        auto* c = qobject_cast<QComboBox*>(Controle(U(pagina), U(nome)));
        // Clearing and refilling the box moves its current index. With its signals blocked, that
        // is not reported as if the user had chosen a printer. The blocker ends with each pass of
        // the loop.
        const QSignalBlocker b(c);
        c->clear();
        c->addItems(impressoras);
    }
    // Comes after the lists are filled, so that a stored printer name can be matched with an
    // entry.
    Vinculos.Carrega();
    // These four calls are made by hand because a loaded value equal to the state a check box
    // already had emits no toggled, which would leave the dependent widgets as they were built.
    iniciar_codigo_vendedorPropertiesChange();
    iniciar_codigo_clientePropertiesChange();
    ckTrabalharServicosClick();
    desconto_em_reaisPropertiesChange();
    Paginas->setCurrentIndex(0);
}

// Posts the rows in the order of Linhas and returns true only if all of them went through. There
// is no rollback here, so after a false result the caller has to deal with rows that are already
// posted.
bool TFrmParametrosMovimentacao::Grava() {
    auto* fonte = qobject_cast<QComboBox*>(Controle(QStringLiteral("tabVenda"), QStringLiteral("porta")));
    // The column takes the code alone: 02 - Compacta is stored as 02. With nothing selected, index
    // -1, the column is left as it is, so a stored code that is not in the list is not wiped.
    if (fonte->currentIndex() >= 0)
        ParametrosVenda.Define(QStringLiteral("porta"), fonte->currentText().left(2));
    for (TLinhaParametros* l : Linhas()) {
        if (!tulvar::ui::guarded([&] { l->Grava(); }))
            return false;
    }
    // Runs only after all rows have been posted, so the listener does not act on a half-saved set.
    // The hook may be unset.
    if (AoGravar)
        AoGravar(ParametrosVenda.texto(QStringLiteral("incluir_mecanico")));
    return true;
}

void TFrmParametrosMovimentacao::ConfirmarClick() {
    if (!Grava()) {
        // The rows not yet posted stay pending; the posted ones go back to edit mode for the next try.
        for (TLinhaParametros* l : Linhas())
            l->Edita();
        return;
    }
    close();
}

// Cancels before closing, so that closeEvent finds the rows without pending edits when it calls
// Fecha.
void TFrmParametrosMovimentacao::CancelarClick() {
    for (TLinhaParametros* l : Linhas())
        l->Cancela();
    close();
}

// The window's own close button also ends here, without passing through Grava or Cancela.
void TFrmParametrosMovimentacao::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        for (TLinhaParametros* l : Linhas())
            l->Fecha();
        QWidget::closeEvent(e);
    });
}

// Sees the events of the child widgets ahead of the widgets themselves; returning true stops the
// event there. The filter is installed once, at the end of the constructor, so widgets added later
// are not covered. EnterProximoControle looks first, and a key it handles does not reach the tests
// for Esc and F6.
bool TFrmParametrosMovimentacao::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (EnterProximoControle(this, e))
            return true;
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Esc confirms here: it posts and closes like the Confirmar button, and the window
            // stays open if posting fails. To discard the edits the user has to press Cancelar.
            if (k == Qt::Key_Escape) {
                ConfirmarClick();
                return true;
            }
            // F6 opens the search that belongs to the code box with the focus, told by its object
            // name. On other widgets the key is passed on.
            if (k == Qt::Key_F6) {
                if (o->objectName() == QLatin1String("codigo_vendedor")) {
                    codigo_vendedorPropertiesButtonClick();
                    return true;
                }
                if (o->objectName() == QLatin1String("codigo_cliente")) {
                    codigo_clientePropertiesButtonClick();
                    return true;
                }
            }
        }
        return QWidget::eventFilter(o, e);
    });
}

// The seller box and its search button follow the check box. Disabling them does not clear the
// code, so a later tick brings the same one back. iniciar_codigo_clientePropertiesChange applies
// the same rule to the customer.
void TFrmParametrosMovimentacao::iniciar_codigo_vendedorPropertiesChange() {
    const bool sim = qobject_cast<QCheckBox*>(
                         Controle(QStringLiteral("tabVenda"), QStringLiteral("iniciar_codigo_vendedor")))
                         ->isChecked();
    Controle(QStringLiteral("tabVenda"), QStringLiteral("codigo_vendedor"))->setEnabled(sim);
    Controle(QStringLiteral("tabVenda"), QStringLiteral("codigo_vendedorBotao"))->setEnabled(sim);
}

void TFrmParametrosMovimentacao::iniciar_codigo_clientePropertiesChange() {
    const bool sim = qobject_cast<QCheckBox*>(
                         Controle(QStringLiteral("tabVenda"), QStringLiteral("iniciar_codigo_cliente")))
                         ->isChecked();
    Controle(QStringLiteral("tabVenda"), QStringLiteral("codigo_cliente"))->setEnabled(sim);
    Controle(QStringLiteral("tabVenda"), QStringLiteral("codigo_clienteBotao"))->setEnabled(sim);
}

// A one-way rule: while the second copy as an order is ticked, the question about printing it gets
// ticked too; unticking changes nothing. The question's own column is not in kRegraSegundaVia, so
// setting it here cannot start the rule again.
void TFrmParametrosMovimentacao::segunda_via_pedidoPropertiesChange() {
    auto* segunda =
        qobject_cast<QCheckBox*>(Controle(QStringLiteral("tabVenda"), QStringLiteral("segunda_via_pedido")));
    auto* pergunta = qobject_cast<QCheckBox*>(
        Controle(QStringLiteral("tabVenda"), QStringLiteral("pergunta_imprimir_segunda_via")));
    if (segunda->isChecked())
        pergunta->setChecked(true);
}

// In spite of its name, ckPermitirAlterarProd is the box for altera_nome_servico. It can be used
// only while services are switched on, and it keeps its tick while disabled.
void TFrmParametrosMovimentacao::ckTrabalharServicosClick() {
    const bool sim = qobject_cast<QCheckBox*>(
                         Controle(QStringLiteral("tabOrcamentos"), QStringLiteral("ckTrabalharServicos")))
                         ->isChecked();
    Controle(QStringLiteral("tabOrcamentos"), QStringLiteral("ckPermitirAlterarProd"))->setEnabled(sim);
}

// The same box takes the discount as an amount or as a percentage. This changes only the prefix,
// R$ when ticked and % when not, and does not convert the number already entered.
void TFrmParametrosMovimentacao::desconto_em_reaisPropertiesChange() {
    const bool reais =
        qobject_cast<QCheckBox*>(Controle(QStringLiteral("tabBoleto"), QStringLiteral("desconto_em_reais")))
            ->isChecked();
    Vinculos.DefinePrefixo(qobject_cast<QLineEdit*>(
                               Controle(QStringLiteral("tabBoleto"), QStringLiteral("valor_porc_desconto"))),
                           reais ? QStringLiteral("R$ ") : QStringLiteral("% "));
}

// Receives the changed widget and runs the rules for its column. A widget without a binding is
// ignored, and only columns of the sale row have rules here; the other tabs rely on their direct
// connections.
void TFrmParametrosMovimentacao::Alterado(QWidget* controle) {
    TLinhaParametros* linha = nullptr;
    QString coluna;
    if (!Vinculos.Coluna(controle, &linha, &coluna))
        return;
    if (linha == &ParametrosVenda) {
        if (coluna == QLatin1String("botao_com_sem_nota"))
            iniciar_codigo_vendedorPropertiesChange();
        // The table mixes upper and lower case while coluna is matched in lower case, so
        // OMITIR_DOCS has to arrive as omitir_docs. Each name stands in the table once, so the
        // rule runs at most once per change.
        for (const char* c : kRegraSegundaVia)
            if (coluna == U(c).toLower())
                segunda_via_pedidoPropertiesChange();
        if (coluna == QLatin1String("codigo_vendedor"))
            ConfereCodigo(static_cast<QLineEdit*>(controle),
                          QStringLiteral("select nome from vendedores where codigo = :nCod"));
        if (coluna == QLatin1String("codigo_cliente"))
            ConfereCodigo(static_cast<QLineEdit*>(controle),
                          QStringLiteral("select nome from CLIENTES where codigo = :nCod"));
    }
}

// Checks an entered code with the given query and clears it when no record has it. The code is
// read from the row and not from the box, so the binding must have stored it before Alterado runs.
// The object name of the box doubles as its column name. An empty code is accepted without a
// query.
bool TFrmParametrosMovimentacao::ConfereCodigo(QLineEdit* caixa, const QString& sql) {
    const auto codigo = ParametrosVenda.inteiro(caixa->objectName());
    if (!codigo)
        return true;
    // The code is bound as nCod, so a query passed in must use that parameter name.
    if (!conexao_.exec(sql, {{QStringLiteral("nCod"), *codigo}}).isEmpty())
        return true;
    // Define changes the row only; Mostra is needed to bring the emptied column back to the box.
    // The focus then returns there so that another code can be typed.
    ParametrosVenda.Define(caixa->objectName(), std::nullopt);
    Vinculos.Mostra(&ParametrosVenda, caixa->objectName());
    Alerta(U("Código Não Encontrado !"));
    caixa->setFocus();
    return false;
}

namespace {
// Runs the search and copies the chosen code into a box of the sale tab. If Execute returns false,
// the box and the row keep what they had. The search has to select a column named codigo, because
// the result is read by that name.
void PoeCodigo(TFrmParametrosMovimentacao& f, TPesquisaDados& p, const QString& nome) {
    if (!p.Execute())
        return;
    auto* e = qobject_cast<QLineEdit*>(f.Controle(QStringLiteral("tabVenda"), nome));
    e->setText(p.ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    // setText does not emit editingFinished, so the signal is raised by hand and the picked code
    // is treated like one that was typed.
    Q_EMIT e->editingFinished();
}
} // namespace

void TFrmParametrosMovimentacao::codigo_vendedorPropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = QStringLiteral("vendedores");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), U("Código")};
    p.TipoPesquisa = pdSimples;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Vendedores");
    PoeCodigo(*this, p, QStringLiteral("codigo_vendedor"));
}

void TFrmParametrosMovimentacao::codigo_clientePropertiesButtonClick() {
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = QStringLiteral("clientes");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("fantasia");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, fantasia, codigo, credito, spc, apelido")};
    p.TabelaPesquisa.ValorPadrao = QStringLiteral("%");
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Fantasia"), U("Código"),
                                       QStringLiteral("Credito"), QStringLiteral("SPC")};
    // Six columns are selected, but only five have a heading and are counted here: apelido comes
    // last and is the one left over. A new column meant for display has to go before it, with its
    // own heading and a higher number.
    p.GridPesquisa.NumeroColunas = 5;
    p.TipoPesquisa = pdAvancada;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");
    PoeCodigo(*this, p, QStringLiteral("codigo_cliente"));
}

// Starts in the folder already entered, or in the program's own folder when the box is empty. An
// empty result, which is also what an unset hook gives, leaves the path as it was.
void TFrmParametrosMovimentacao::path_bancosPropertiesButtonClick() {
    auto* e = qobject_cast<QLineEdit*>(Controle(QStringLiteral("tabBoleto"), QStringLiteral("path_bancos")));
    const QString inicial = e->text().isEmpty() ? QCoreApplication::applicationDirPath() : e->text();
    const QString pasta = EscolhePasta ? EscolhePasta(this, inicial) : QString();
    if (pasta.isEmpty())
        return;
    e->setText(pasta);
    Q_EMIT e->editingFinished();
}

// Creates the window for the station and connection of the main window. It has no parent yet, so
// the caller has to give it an owner or delete it.
TFrmParametrosMovimentacao* CriaParametrosMovimentacao(TFrmMenu& menu) {
    auto* f = new TFrmParametrosMovimentacao(menu.Conexao(), NumeroEstacao(menu.nParametrosEstacao));
    // The hook keeps a reference to menu, which must therefore live longer than the window. After
    // a save it reopens the main window's own parameter tables so that they are read again; those
    // that are closed stay closed.
    f->AoGravar = [&menu](const QString&) {
        for (TParametros* p : {&menu.ParametrosVenda, &menu.ParametrosBoleto, &menu.ParametrosGerais})
            if (p->isOpen())
                p->reopen();
        // Comes after the reopening so that it can work with the fresh values; the value handed to
        // the hook is not used.
        menu.AplicaIncluirMecanico();
    };
    return f;
}
