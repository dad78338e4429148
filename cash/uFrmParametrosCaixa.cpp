/*
 * Edits a station's cash parameters in one window whose controls are tied to columns of a
 * parameter row. Monta builds the controls through a TMontadorParametros working on Vinculos and
 * Param. The first show opens the row and loads the controls, confirming writes it, and cancelling
 * drops the changes. Importing replaces the station's settings through a separate routine instead
 * of saving the controls. After a save or an import AoGravar runs, which CriaParametrosCaixa uses
 * to have the main window open its cash parameters again.
 */
#include "cash/uFrmParametrosCaixa.h"

#include "cash/ParametrosCaixa.h"
#include "platform/ui/Guard.h"
#include "shell/MontadorParametros.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "shell/uFrmParametrosMovimentacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using tulvar::db::Connection;
using tulvar::ui::connectGuarded;

TFrmParametrosCaixa* FrmParametrosCaixa = nullptr;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A check box of the group: the column, its caption and, for a column that is neither boolean
// nor "S"/"N", the values it stores.
struct Marcacao {
    const char* coluna;
    const char* caption;
    const char* marcado = "";
    const char* desmarcado = "";
};

// Stacks one check box per entry and ends with a stretch that keeps them at the top. Monta counts
// on that stretch being the last item of the "Caixa" group.
QGroupBox* Grupo(TMontadorParametros& m, const char* titulo, const QList<Marcacao>& marcas) {
    auto* g = new QGroupBox(U(titulo));
    auto* v = new QVBoxLayout(g);
    for (const Marcacao& c : marcas)
        v->addWidget(m.check(c.coluna, c.caption, U(c.marcado), U(c.desmarcado)));
    v->addStretch(1);
    return g;
}

// Narrows the box to 70 pixels and returns the same pointer, so it can wrap a control right where
// it is added.
QLineEdit* Curto(QLineEdit* e) {
    e->setMaximumWidth(70);
    return e;
}

} // namespace

TFrmParametrosCaixa::TFrmParametrosCaixa(Connection& conexao, int estacao, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmParametrosCaixa"));
    setWindowTitle(U("Parâmetros Caixa"));
    // The leading :: picks the free function, since inside the class the member of the same name
    // would hide it. Being a member, the source of printers can be replaced before the first show.
    ListaImpressoras = [] { return ::ListaImpressoras(); };
    // Has to run before the connections below, because it creates the buttons and the
    // fechamento_email box they attach to.
    Monta();
    connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmParametrosCaixa::ConfirmarClick);
    connectGuarded(Cancelar, &QPushButton::clicked, this, &TFrmParametrosCaixa::CancelarClick);
    connectGuarded(ImportarConfiguracoes, &QPushButton::clicked, this,
                   &TFrmParametrosCaixa::ImportarConfiguracoesClick);
    connectGuarded(findChild<QCheckBox*>(QStringLiteral("fechamento_email")), &QCheckBox::toggled, this,
                   &TFrmParametrosCaixa::fechamento_emailPropertiesChange);
    // The window sees the keys first: Enter moves on, Esc saves.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TFrmParametrosCaixa::~TFrmParametrosCaixa() {
    tulvar::ui::markClosing(this);
    if (FrmParametrosCaixa == this)
        FrmParametrosCaixa = nullptr;
    // Covers a window destroyed without being closed. After a normal close this is the second
    // call, closeEvent having made the first.
    Param.Fecha();
}

void TFrmParametrosCaixa::Monta() {
    // The controls go by their column names, which is how findChild finds "porta",
    // "outra_impressora" and others later; renaming a column here means changing those lookups
    // too.
    TMontadorParametros m{Vinculos, Param};
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g, 1);

    auto* juros = new QGroupBox(U("Juros e Multa"));
    auto* fj = new QFormLayout(juros);
    fj->addRow(U("% Juros Mensal"), m.numero("juros_mensal", {}, true));
    fj->addRow(U("Dias De Carência"), Curto(m.texto("dias_carencia", 3, true)));
    fj->addRow(U("% Multa"), m.numero("juros_multa", {}, true));
    fj->addRow(U("Dias De Carência Multa"), Curto(m.texto("dias_carencia_multa", 3, true)));
    fj->addRow(U("Total % Desconto Permitido"), m.numero("total_desconto_permitido", {}, true));
    fj->addRow(U("Salário Minimo"), m.numero("salario_minimo", {}, true));
    // Each option pairs its caption with the value it stands for, "A" or "N".
    fj->addRow(
        m.radio("tipo_rec_parc", "Tipo Recebimento Parcial",
                {{"Abatendo Juros Do Valor Nominal", "A"}, {"Não Abatendo Juros Do Valor Nominal", "N"}}, 1));
    fj->addRow(m.check("arredondar_ultima_casa", "Arredondar Última Casa no recebimento?"));
    g->addWidget(juros, 0, 0);

    auto* impressao = new QGroupBox(U("Impressão"));
    auto* fi = new QFormLayout(impressao);
    fi->addRow(U("Impressora De Recibos"), m.lista("impressora", ImpressorasReciboCaixa()));
    // The list offers font sizes as text, and ConfirmarClick puts the first two characters of the
    // chosen one into the column.
    fi->addRow(U("Tamanho Fonte"), m.lista("porta", TamanhosFonteRecibo(), false, true));
    // Built empty, because the printers are listed in FormShow, when the window is first shown.
    fi->addRow(U("Outra Impressora"), m.lista("outra_impressora", {}));
    fi->addRow(U("QTD Linhas Pular"), Curto(m.texto("numero_linhas_pular", 3, true)));
    fi->addRow(m.check("seta_impressora_padrao", "Setar Como Impressora Padrão durante a impressão"));
    g->addWidget(impressao, 0, 1);

    auto* recibo = new QGroupBox(U("Recibo"));
    auto* vr = new QVBoxLayout(recibo);
    for (const char* c : {"mensagem1", "mensagem2"})
        vr->addWidget(Rotulado("Mensagem Do Cupon De Recibo 1", m.texto(c, 48)));
    for (const Marcacao& c : QList<Marcacao>{
             {"recibo", "Imprimir Valor Com Juros Nas Parcelas Restantes Do Recibo?"},
             {"recibo_parcela", "Imprimir Parcelas Restantes No Recibo?"},
             {"parcela_referente", "Imprimir Valor Com Juros Nas Parcelas Pagas Do Recibo?"},
             {"IMPRIMIR_TOTAL_DEVEDOR", "Imprimir Total Devedor no Final do Recibo?"},
             {"pergunta_imprime_recibo", "Exibir Mensagem de Impressão do Recebimento?"},
             {"foco_botao_nao", "Foco no Botão \"Não\" na Pergunta de Impressão do Recebimento?"}})
        vr->addWidget(m.check(c.coluna, c.caption));
    g->addWidget(recibo, 0, 2);

    auto* extrato = new QGroupBox(U("Extrato"));
    auto* ve = new QVBoxLayout(extrato);
    ve->addWidget(m.lista("extrato", ExtratosCaixa()));
    // This column holds "I" or "N", so both values are given explicitly.
    ve->addWidget(m.check("extrato_cliente", "Imprime Dados Adicionais Do Cliente?", QStringLiteral("I"),
                          QStringLiteral("N")));
    ve->addWidget(m.check("recibo_extrato", "Imprimir Parcelas Restantes No Extrato?"));
    ve->addStretch(1);
    g->addWidget(extrato, 1, 0);

    g->addWidget(Grupo(m, "Gaveta e Cheques",
                       {{"gaveta", "Avista Quando Gaveta Estiver Aberta ?"},
                        {"possui_gaveta", "Possui gaveta?"},
                        {"pergunta_cheque_pre", "Pergunta Dados Do Cheque Pré Datado?"},
                        {"repete_cheque_pre", "Repete Dados Do Cheque Pré Datado?"},
                        {"obriga_cadastro_cheque", "Obrigar Cadastro de Cheque?"},
                        {"controlar_cartoes", "Controlar Cartões e Cheques?"}}),
                 1, 1);
    g->addWidget(
        Grupo(m, "Recebimento",
              {{"selecionar_vendedor", "Selecionar Vendedor no Recebimento?"},
               {"PEDIR_SENHA_RECEBIMENTO_CONTA", "Pedir Senha de gerente para dar baixa no contas a receber"},
               {"PESQUISA_RAPIDA_RECEBIMENTO", "Utilizar Pesquisa Rápida no Recebimento"},
               {"manter_janela_recebimento_aberta", "Manter Janela de Recebimento Aberta?"},
               {"pedir_senha_estorno", "Pedir Senha quando Estornar a Venda?"},
               {"controlar_credito_pdv", "Possui Controle de Credito do PDV?"}}),
        1, 2);

    auto* caixa = Grupo(m, "Caixa",
                        {{"fechamento_simples", "Tela de Fechamento Simples?"},
                         {"NAO_IMPRIME_SANGRIA_SUPRIMENTO", "Efetuar Impressão de Sangria e Suprimento"},
                         {"IMPRIMIR_ABERTURA", "Imprimir Abertura de Caixa"},
                         {"HABILITAR_PAGAMENTO_BANCARIO", "Habilitar pagamentos de contas através do banco?"},
                         {"HABILITAR_PAGAMENTO_MCP", "Habilitar pagamento em manutenção contas à pagar?"},
                         {"fechamento_email", "Enviar Fechamento por Email?"}});
    // Places the address box before the closing stretch: six check boxes and the stretch make a
    // count of 7, so index 6 puts it right under fechamento_email.
    static_cast<QVBoxLayout*>(caixa->layout())
        ->insertWidget(caixa->layout()->count() - 1, m.texto("email_enviar_fechamento", 60));
    // Occupies row 2 across all three columns of the grid.
    g->addWidget(caixa, 2, 0, 1, 3);

    auto* rodape = new QHBoxLayout;
    ImportarConfiguracoes = new QPushButton(U("Importar Configurações"), this);
    ImportarConfiguracoes->setObjectName(QStringLiteral("ImportarConfiguracoes"));
    rodape->addWidget(ImportarConfiguracoes);
    rodape->addStretch(1);
    // Sets Confirmar and Cancelar, which the constructor connects as soon as Monta returns.
    BotoesConfirmarCancelar(this, rodape, Confirmar, Cancelar);
    layout->addLayout(rodape);
}

// Loads the row on the first show only, so hiding and showing the window again keeps what was
// typed. The flag is set before FormShow, so a load that fails is not repeated on the next show.
void TFrmParametrosCaixa::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        if (!exibido_) {
            exibido_ = true;
            FormShow();
        }
    });
}

void TFrmParametrosCaixa::FormShow() {
    // The row is opened first, then the printer list is filled and only then are the controls
    // loaded, so the stored printer can be matched against a complete list.
    Param.Abre(conexao_, estacao_);
    auto* outra = findChild<QComboBox*>(QStringLiteral("outra_impressora"));
    {
        // Clearing and refilling would otherwise emit change signals before the stored value has
        // been loaded. The inner block ends the silence ahead of Vinculos.Carrega.
        const QSignalBlocker b(outra);
        outra->clear();
        // Calling an empty std::function throws, so a missing lister gives an empty list instead.
        outra->addItems(ListaImpressoras ? ListaImpressoras() : QStringList());
    }
    Vinculos.Carrega();
    // Called directly because toggled fires only on a change: a box that was unchecked and loads
    // as unchecked would leave the address box enabled.
    fechamento_emailPropertiesChange();
}

// The address can be edited only while mailing is ticked; unticking disables the box but keeps its
// text.
void TFrmParametrosCaixa::fechamento_emailPropertiesChange() {
    const bool enviar = findChild<QCheckBox*>(QStringLiteral("fechamento_email"))->isChecked();
    findChild<QLineEdit*>(QStringLiteral("email_enviar_fechamento"))->setEnabled(enviar);
}

void TFrmParametrosCaixa::ConfirmarClick() {
    // Esc saves from inside a box whose text has not reached the row yet.
    if (auto* caixa = qobject_cast<QLineEdit*>(focusWidget()))
        Q_EMIT caixa->editingFinished();
    auto* fonte = findChild<QComboBox*>(QStringLiteral("porta"));
    // Cuts the chosen text to its first two characters, so one beginning with "12" stores "12".
    // With nothing selected the column keeps its value.
    if (fonte->currentIndex() >= 0)
        Param.Define(QStringLiteral("porta"), fonte->currentText().left(2));
    Param.Grava(); // a failure is shown by the guard, the row still pending
    // Runs only after a successful write, since an exception from Grava skips both this and the
    // close, leaving the window open with the changes.
    if (AoGravar)
        AoGravar();
    close();
}

// Drops the pending changes before closing, and AoGravar is not called because nothing was saved.
void TFrmParametrosCaixa::CancelarClick() {
    Param.Cancela();
    close();
}

void TFrmParametrosCaixa::ImportarConfiguracoesClick() {
    if (Pergunta(U("Deseja Importar as Configurações do Caixa 1 para o caixa ") +
                 QString::number(estacao_))) {
        // Pending changes are dropped and the controls reloaded before the import, so edits made
        // in this window do not mix with the imported settings.
        Param.Cancela();
        Param.Edita();
        Vinculos.Carrega();
        // Works through the connection and the station number, not through Param, so the controls
        // are not reloaded with the result; the window closes right after.
        ImportaConfiguracoesCaixa(conexao_, estacao_);
        if (AoGravar)
            AoGravar();
    }
    // Runs for either answer, so declining the import closes the window as well.
    close();
}

// Param is closed before the base class handles the event. The guard keeps a failure from escaping
// into Qt's event loop.
void TFrmParametrosCaixa::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        Param.Fecha();
        QWidget::closeEvent(e);
    });
}

// A true result consumes the key, so the control does not receive it. If the handling fails the
// guard yields false and the event goes on to its target.
bool TFrmParametrosCaixa::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        return TeclasTelaParametros(this, e, [this] { ConfirmarClick(); }) || QWidget::eventFilter(o, e);
    });
}

// The window is created without a parent, so whoever calls this has to show it and see to its
// destruction.
TFrmParametrosCaixa* CriaParametrosCaixa(TFrmMenu& menu) {
    auto* f = new TFrmParametrosCaixa(menu.Conexao(), NumeroEstacao(menu.nParametrosEstacao));
    // Captures the main window by reference, so the menu must outlive this window.
    f->AoGravar = [&menu] { menu.AbreParametrosCaixa(); };
    return f;
}
