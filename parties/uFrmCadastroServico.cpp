/*
 * Builds the service register on the shared extras form: a declaration names the table and its
 * fields, and the constructor moves them from the base panel onto two tabs. New records start with
 * zero amounts, and amounts still missing are filled with zero just before saving. The tax code
 * can be picked from a search or typed, and a typed code is looked up when editing of the box
 * ends. Deletion is refused while sales refer to the service.
 */
#include "parties/uFrmCadastroServico.h"

#include "parties/CadastroServicos.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace tulvar;

TFrmCadastroServico* FrmCadastroServico = nullptr;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// These are the T::Moeda columns of declaracaoServico; incluirClick and ChecaGravacao walk this
// list, so a new money column belongs both there and here. The column aliquota stays out because
// it holds a two-character code, not an amount.
const QStringList kMoeda = {QStringLiteral("valor"), QStringLiteral("custo"), QStringLiteral("aliquota_ir"),
                            QStringLiteral("aliquota_pis"), QStringLiteral("aliquota_cofins")};

DeclaracaoCadastro declaracaoServico() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d;
    d.caption = S("Cadastro De Serviços");
    d.tabela = S("servicos");
    d.skin = DeclaracaoCadastro::Skin::SemAtualizacao;
    d.campos = {
        {S("codigo"), S("Código")},
        {S("nome"), S("Descrição"), T::Texto, true, 60},
        {S("valor"), S("Valor"), T::Moeda},
        {S("custo"), S("Custo"), T::Moeda},
        {S("codigo_atividade_municipio"), S("Código Atividade no Municipio"), T::Texto, false, 8},
        {S("codigo_servico_municipio"), S("Código do Serviço no Municipio"), T::Texto, false, 8},
        {S("ncm"), S("NCM "), T::Texto, false, 8},
        {S("codigo_perfil_fiscal"), S("Perfil Fiscal padrão")},
        {S("aliquota"), S("Aliquota ECF"), T::Texto, true, 2},
        {S("aliquota_ir"), S("Aliquota IR"), T::Moeda},
        {S("aliquota_pis"), S("Aliquota PIS"), T::Moeda},
        {S("aliquota_cofins"), S("Aliquota COFINS"), T::Moeda},
    };
    return d;
}
} // namespace

TFrmCadastroServico::TFrmCadastroServico(QWidget* parent, db::Connection* conexao)
    : TFrmCadastroExtras(declaracaoServico(), parent, conexao) {
    setObjectName(S("FrmCadastroServico"));
    QGridLayout* origem = PainelCampos();
    cxPageControl1 = new QTabWidget(PaginaCadastro);
    cxPageControl1->setObjectName(S("cxPageControl1"));
    QGridLayout* g = NovaPagina(cxPageControl1, PaginaGeral, S("PaginaGeral"), S("Geral"));
    MoveCampos(origem, PaginaCadastro,
               {S("codigo"), S("nome"), S("valor"), S("custo"), S("codigo_atividade_municipio"),
                S("codigo_servico_municipio")},
               g, 2);
    QGridLayout* f = NovaPagina(cxPageControl1, PaginaFiscal, S("PaginaFiscal"), S("Fiscal"));
    MoveCampos(origem, PaginaCadastro,
               {S("ncm"), S("codigo_perfil_fiscal"), S("aliquota"), S("aliquota_ir"), S("aliquota_pis"),
                S("aliquota_cofins")},
               f, 2);
    // The tabs take over the top row of the base grid across three columns, so they go in after
    // both MoveCampos calls have emptied it.
    origem->addWidget(cxPageControl1, 0, 0, 1, 3);
    origem->setRowStretch(0, 1);

    // The button of the tax-code box.
    QLineEdit* aliquota = editor(S("aliquota"));
    aliquotaBotao = BotaoDaCaixa(f, aliquota, S("aliquotaBotao"));
    ui::connectGuarded(aliquotaBotao, &QToolButton::clicked, this,
                       &TFrmCadastroServico::aliquotaPropertiesButtonClick);
    ui::connectGuarded(aliquota, &QLineEdit::editingFinished, this,
                       &TFrmCadastroServico::aliquotaPropertiesEditValueChanged);
}

void TFrmCadastroServico::incluirClick() {
    TFrmCadastroExtras::incluirClick();
    // Money and rate boxes are never empty.
    for (const QString& c : kMoeda)
        editor(c)->setText(S("0,00"));
    cxPageControl1->setCurrentWidget(PaginaGeral);
    editor(S("nome"))->setFocus();
}

void TFrmCadastroServico::alterarClick() {
    TFrmCadastroExtras::alterarClick();
    // The base call can return without an edit having started; the tab and the focus then stay as
    // they were.
    if (!editando())
        return;
    cxPageControl1->setCurrentWidget(PaginaGeral);
    editor(S("nome"))->setFocus();
}

void TFrmCadastroServico::excluirClick() {
    ExcluiComRecusa(S("Não É Possível Excluir Este Registro !"),
                    S("Essa operação pode Danificar o Sistema!!!"), [this](qint64 codigo) {
                        // Answers true when no sale holds the service; otherwise it lists the
                        // sales found in a message and answers false.
                        const QList<qint64> vendas = VendasDoServico(conexao(), codigo);
                        if (vendas.isEmpty())
                            return true;
                        Alerta(MensagemVendasServico(vendas));
                        return false;
                    });
}

void TFrmCadastroServico::aliquotaPropertiesButtonClick() {
    if (!editando())
        return;
    TPesquisaDados p(this);
    if (!PesquisaCadastro(p, this, conexao(), S("Pesquisa De Aliquotas"), S("aliquotas"), S("aliquota"),
                          S("aliquota"), S("*"), {S("Aliquota"), S("Descrição")}))
        return;
    // setText does not itself emit editingFinished, so the picked code is not looked up here; it
    // has just come from the aliquotas table.
    editor(S("aliquota"))->setText(p.ResultadoPesquisa().FieldText(S("aliquota")));
    salvar->setFocus();
}

void TFrmCadastroServico::aliquotaPropertiesEditValueChanged() {
    QLineEdit* aliquota = editor(S("aliquota"));
    if (!editando() || aliquota->isReadOnly())
        return;
    const QString codigo = aliquota->text().trimmed();
    if (codigo.isEmpty()) {
        aliquota->clear();
        return;
    }
    if (AliquotaExiste(conexao(), codigo))
        return;
    // Cleared before the message opens: if the message taking the focus emits editingFinished
    // again, the slot finds an empty box and returns without a second message.
    aliquota->clear();
    Alerta(S("Aliquota Não Encontrada !"));
    aliquota->setFocus();
}

QString TFrmCadastroServico::ChecaGravacao(Valores& valores) {
    TFrmCadastroExtras::ChecaGravacao(valores);
    // value() gives an invalid QVariant for an absent column as well as for an unset one, so both
    // are saved as 0, while an amount already present is kept.
    for (const QString& c : kMoeda)
        if (!valores.value(c).isValid())
            valores.insert(c, S("0"));
    return QString();
}
