// The five pages of the NFS-e editor: their controls, and the note shown in them and read back.

#include "fiscal/GradeServicosNFSe.h"
#include "fiscal/uFrmEmitirNFSE.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <class W> W* Nomeia(W* w, const char* nome) {
    w->setObjectName(S(nome));
    return w;
}

// QLineEdit applies the maximum to setText() as well as to typing, so `tamanho` must cover the
// longest text that Mostra puts in the box.
QLineEdit* Texto(QWidget* p, const char* nome, int tamanho, bool somenteLeitura = false) {
    auto* e = Nomeia(new QLineEdit(p), nome);
    e->setMaxLength(tamanho);
    e->setReadOnly(somenteLeitura);
    return e;
}

// A read-only amount also refuses the focus, so Tab goes from one typed field to the next.
TEditorValor* Valor(QWidget* p, const char* nome, bool somenteLeitura = false) {
    auto* e = new TEditorValor(nome, p);
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QComboBox* Lista(QWidget* p, const char* nome, const QStringList& textos) {
    auto* c = Nomeia(new QComboBox(p), nome);
    c->addItems(textos);
    // Adding items to an empty combo box selects the first one; this reset keeps "nothing chosen"
    // apart from the first text.
    c->setCurrentIndex(-1);
    return c;
}

// Selects by the item's data or by its visible text. Both searches give -1 for a value not in the
// list, which clears the selection: for the status list, "1" shows Cancelada and an empty value
// shows nothing.
void Escolhe(QComboBox* c, const QString& valor, bool porDado) {
    c->setCurrentIndex(porDado ? c->findData(valor) : c->findText(valor));
}

// The reverse of Escolhe. A list needs the same `porDado` in Mostra and in LeTela, or the value
// read back would not be found the next time. No selection reads as an empty string.
QString Escolhido(const QComboBox* c, bool porDado) {
    if (c->currentIndex() < 0)
        return QString();
    return porDado ? c->currentData().toString() : c->currentText();
}

} // namespace

// The number and the series are for display, and LeTela does not read them. The state and city
// lists are created empty: the states must be loaded before Mostra selects one, while the cities
// are loaded by Mostra itself.
void TFrmEmitirNFSE::MontaPaginaRps(QWidget* p) {
    auto* f = new QFormLayout(p);
    status_rps = Nomeia(new QComboBox(p), "status_rps");
    // The note keeps the data, "0" or "1", so the caption can be reworded without affecting stored
    // notes.
    status_rps->addItem(S("Normal"), S("0"));
    status_rps->addItem(S("Cancelada"), S("1"));
    status_rps->setCurrentIndex(-1);
    f->addRow(S("Status"), status_rps);
    numero = Texto(p, "numero", 10, true);
    numero->setFocusPolicy(Qt::NoFocus);
    f->addRow(S("Número do RPS"), numero);
    serie = Texto(p, "serie", 30, true);
    serie->setFocusPolicy(Qt::NoFocus);
    f->addRow(S("Série"), serie);
    // This list, the nature and the tax regime are kept by their text. After an entry is reworded,
    // a note holding the old wording finds no match and shows blank.
    tipo = Lista(p, "tipo", nfse::TiposNFSe());
    f->addRow(S("Tipo"), tipo);
    emissao = Nomeia(new QDateEdit(p), "emissao");
    emissao->setDisplayFormat(S("dd/MM/yyyy"));
    emissao->setCalendarPopup(true);
    f->addRow(S("Data Emissão"), emissao);
    natureza_operacao = Lista(p, "natureza_operacao", nfse::NaturezasNFSe());
    f->addRow(S("Natureza da Operação"), natureza_operacao);
    regime_especial_tributacao = Lista(p, "regime_especial_tributacao", nfse::RegimesNFSe());
    f->addRow(S("Regime Especial deTributação"), regime_especial_tributacao);
    auto* local = Nomeia(new QGroupBox(S("Local Da Prestação"), p), "grupoLocal");
    auto* fl = new QFormLayout(local);
    codigo_estado_servico = Nomeia(new QComboBox(local), "codigo_estado_servico");
    codigo_cidade_servico = Nomeia(new QComboBox(local), "codigo_cidade_servico");
    codigo_cidade_servico->setMinimumWidth(280);
    fl->addRow(S("Estado"), codigo_estado_servico);
    fl->addRow(S("Cidade"), codigo_cidade_servico);
    f->addRow(local);
}

// The code and the name belong to the note and go through Mostra and LeTela. The tomador_ boxes
// are just created here; neither of those two methods touches them.
void TFrmEmitirNFSE::MontaPaginaCliente(QWidget* p) {
    auto* f = new QFormLayout(p);
    // With nine characters at most, the number that LeTela converts cannot overflow a qint64.
    codigo_cliente = Texto(p, "codigo_cliente", 9);
    QAction* botao = codigo_cliente->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                               QLineEdit::TrailingPosition);
    botao->setToolTip(S("Tecle [F6] Para Pesquisar"));
    ui::connectGuarded(botao, &QAction::triggered, this, [this] { PesquisaClienteClick(); });
    f->addRow(S("Código"), codigo_cliente);
    nome_cliente = Texto(p, "nome_cliente", 100);
    f->addRow(S("Cliente"), nome_cliente);
    // Takes the member pointer by reference, so one call creates the box, stores it in its member
    // and adds its row.
    const auto mostra = [&](QLineEdit*& e, const char* nome, const char* legenda) {
        e = Texto(p, nome, 200, true);
        e->setFocusPolicy(Qt::NoFocus);
        f->addRow(S(legenda), e);
    };
    mostra(tomador_documento, "tomador_documento", "CPF/CNPJ");
    mostra(tomador_im, "tomador_im", "Inscrição Municipal");
    mostra(tomador_endereco, "tomador_endereco", "Endereço");
    mostra(tomador_numero, "tomador_numero", "Número");
    mostra(tomador_bairro, "tomador_bairro", "Bairro");
    mostra(tomador_estado, "tomador_estado", "Estado");
    mostra(tomador_cidade, "tomador_cidade", "Cidade");
    mostra(tomador_cep, "tomador_cep", "CEP");
    mostra(tomador_telefone, "tomador_telefone", "Telefone");
    mostra(tomador_email, "tomador_email", "Email");
}

// The municipal service code and the PIS, COFINS and IR boxes sit beside the grid but are fields
// of the note, not of a service row: MostraServicoDaNota shows them and LeTela reads them.
void TFrmEmitirNFSE::MontaPaginaServicos(QWidget* p) {
    auto* l = new QVBoxLayout(p);
    grupoServicos = Nomeia(new QGroupBox(S("Discriminação dos Serviços Prestados"), p), "grupoServicos");
    auto* g = new QHBoxLayout(grupoServicos);
    cxButton1 = Nomeia(new QPushButton(S("[F2] - Incluir"), grupoServicos), "cxButton1");
    excluir = Nomeia(new QPushButton(S("[F3] - Excluir"), grupoServicos), "excluir");
    g->addWidget(cxButton1);
    g->addWidget(excluir);
    auto* f = new QFormLayout;
    codigo_servico_municipio = Texto(grupoServicos, "codigo_servico_municipio", 8);
    f->addRow(S("Código Seriviço Mun."), codigo_servico_municipio);
    pis = Valor(grupoServicos, "pis");
    cofins = Valor(grupoServicos, "cofins");
    ir = Valor(grupoServicos, "ir");
    f->addRow(S("PIS"), pis);
    f->addRow(S("COFINS"), cofins);
    f->addRow(S("IR"), ir);
    g->addLayout(f);
    g->addStretch();
    l->addWidget(grupoServicos);
    GridServicos = Nomeia(new QTableView(p), "GridServicos");
    l->addWidget(GridServicos, 1);
    // Receives the table view as an argument, so GridServicos has to be created before it.
    Servicos = new TGradeServicosNFSe(GridServicos, *this);
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
}

// Typed inputs and computed results share this page. The read-only amounts are shown from the note
// and are not read by LeTela, so the screen cannot overwrite a computed result. A new typed amount
// must also be added to Mostra and to both steps of LeTela, Conclui() and Valor().
void TFrmEmitirNFSE::MontaPaginaValores(QWidget* p) {
    auto* l = new QHBoxLayout(p);
    auto* f = new QFormLayout;
    valor_total_servicos = Valor(p, "valor_total_servicos", true);
    f->addRow(S("Valor Total dos Serviços"), valor_total_servicos);
    valor_deducoes = Valor(p, "valor_deducoes");
    f->addRow(S("Valor das Deduções"), valor_deducoes);
    valor_outras_retencoes = Valor(p, "valor_outras_retencoes");
    f->addRow(S("Outras Retencoes"), valor_outras_retencoes);
    valor_desconto_condicionado = Valor(p, "valor_desconto_condicionado");
    f->addRow(S("Desconto Condicionado"), valor_desconto_condicionado);
    valor_desconto_incondicionado = Valor(p, "valor_desconto_incondicionado");
    f->addRow(S("Desconto Incondicionado"), valor_desconto_incondicionado);
    valor_base_calculo = Valor(p, "valor_base_calculo", true);
    f->addRow(S("Base de Cálculo"), valor_base_calculo);
    aliquota_iss = Valor(p, "aliquota_iss");
    f->addRow(S("Alíquota do ISS (%)"), aliquota_iss);
    valor_iss = Valor(p, "valor_iss", true);
    f->addRow(S("Valor do ISS"), valor_iss);
    // Kept as "S" or "N". With nothing chosen the note gets an empty string, which is not the same
    // as "N".
    iss_retido = Nomeia(new QComboBox(p), "iss_retido");
    iss_retido->addItem(S("Sim"), S("S"));
    iss_retido->addItem(S("Não"), S("N"));
    iss_retido->setCurrentIndex(-1);
    f->addRow(S("ISS Retido?"), iss_retido);
    valor_iss_retido = Valor(p, "valor_iss_retido", true);
    f->addRow(S("Valor do ISS Retido"), valor_iss_retido);
    valor_total_nfse = Valor(p, "valor_total_nfse", true);
    f->addRow(S("Valor Liquido da NFSe"), valor_total_nfse);
    discriminacao_deducao = Texto(p, "discriminacao_deducao", 80);
    f->addRow(S("Discriminação Deduções"), discriminacao_deducao);
    l->addLayout(f);
    auto* federais = Nomeia(new QGroupBox(S("Impostos Federais"), p), "grupoFederais");
    auto* ff = new QFormLayout(federais);
    valor_inss = Valor(federais, "valor_inss");
    ff->addRow(S("Valor do INSS"), valor_inss);
    // Computed from the note's rates at every computation: shown, not typed.
    valor_cofins = Valor(federais, "valor_cofins", true);
    ff->addRow(S("Valor do Cofins"), valor_cofins);
    valor_csll = Valor(federais, "valor_csll");
    ff->addRow(S("Valor do CSLL"), valor_csll);
    valor_ir = Valor(federais, "valor_ir", true);
    ff->addRow(S("Valor do IR"), valor_ir);
    valor_pis = Valor(federais, "valor_pis", true);
    ff->addRow(S("Valor do PIS"), valor_pis);
    l->addWidget(federais, 0, Qt::AlignTop);
    // A finished rate recomputes the amounts, but not outside editing nor while Mostra is filling
    // the screen.
    ui::connectGuarded(aliquota_iss, &QLineEdit::editingFinished, this, [this] {
        if (editando_ && !mostrando_)
            CalculaValores();
    });
    // This signal also comes when the program selects an item, as Mostra does. Without the
    // mostrando_ test, the amounts would be recomputed while part of the boxes still showed the
    // previous note.
    ui::connectGuarded(iss_retido, &QComboBox::currentIndexChanged, this, [this] {
        if (editando_ && !mostrando_)
            CalculaValores();
    });
}

// Position i holds the box named obs(i + 1): obs[0] is "obs1" and obs[7] is "obs8". The boxes are
// appended, so this must run once, and before Mostra and LeTela, which index up to 7.
void TFrmEmitirNFSE::MontaPaginaObservacao(QWidget* p) {
    auto* f = new QFormLayout(p);
    for (int i = 0; i < 8; ++i) {
        auto* e = Texto(p, "", 45);
        e->setObjectName(S("obs%1").arg(i + 1));
        obs.append(e);
        f->addRow(S("Obs %1").arg(i + 1), e);
    }
}

// Fills the controls from nota_ and computes nothing. mostrando_ stays true throughout, so the
// handlers of the values page do not take the filling for typing.
void TFrmEmitirNFSE::Mostra() {
    mostrando_ = true;
    // Clears the flag on every way out, an exception included; left true, it would silence the
    // recomputing handlers. It sets false and not the earlier value, so a nested call would end
    // the outer one's protection early.
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{mostrando_};
    const auto& n = nota_;
    Escolhe(status_rps, n.statusRps, true);
    // A note without a number shows an empty box, not 0.
    numero->setText(n.numero ? QString::number(*n.numero) : QString());
    serie->setText(n.serie);
    Escolhe(tipo, n.tipo, false);
    emissao->setDate(n.emissao.value_or(QDate()));
    Escolhe(natureza_operacao, n.natureza, false);
    Escolhe(regime_especial_tributacao, n.regime, false);
    // The order matters: the chosen state's text decides which cities are loaded, and the city can
    // be found once they are in the list. Selecting the city first would search the cities of the
    // state shown before.
    Escolhe(codigo_estado_servico, n.estadoServico, true);
    CarregaCidades(codigo_estado_servico->currentText());
    Escolhe(codigo_cidade_servico, n.cidadeServico, true);
    codigo_cliente->setText(n.codigoCliente ? QString::number(*n.codigoCliente) : QString());
    nome_cliente->setText(n.nomeCliente);
    MostraServicoDaNota();
    valor_total_servicos->Mostra(n.totalServicos);
    valor_deducoes->Mostra(n.deducoes);
    valor_outras_retencoes->Mostra(n.outrasRetencoes);
    valor_desconto_condicionado->Mostra(n.descontoCondicionado);
    valor_desconto_incondicionado->Mostra(n.descontoIncondicionado);
    valor_inss->Mostra(n.inss);
    valor_csll->Mostra(n.csll);
    aliquota_iss->Mostra(n.aliquotaIss);
    Escolhe(iss_retido, n.issRetido, true);
    // These are the results already held by the note; they are shown as they stand.
    valor_base_calculo->Mostra(n.valores.base);
    valor_iss->Mostra(n.valores.iss);
    valor_iss_retido->Mostra(n.valores.issRetido);
    valor_total_nfse->Mostra(n.valores.liquido);
    valor_cofins->Mostra(n.valores.valorCofins);
    valor_ir->Mostra(n.valores.valorIr);
    valor_pis->Mostra(n.valores.valorPis);
    discriminacao_deducao->setText(n.discriminacaoDeducao);
    // value(i) gives an empty text for a line the note does not have, so leftovers of the previous
    // note are cleared.
    for (int i = 0; i < 8; ++i)
        obs[i]->setText(n.obs.value(i));
}

// Shows just these four fields, so a caller can refresh them without overwriting what was typed in
// the other boxes.
void TFrmEmitirNFSE::MostraServicoDaNota() {
    codigo_servico_municipio->setText(nota_.codigoServicoMunicipio);
    pis->Mostra(nota_.pis);
    cofins->Mostra(nota_.cofins);
    ir->Mostra(nota_.ir);
}

// Writes the editable controls straight into nota_. Fields without one, such as the number, the
// series, the service total and the computed amounts, keep what they held.
void TFrmEmitirNFSE::LeTela() {
    auto& n = nota_;
    n.statusRps = Escolhido(status_rps, true);
    n.tipo = Escolhido(tipo, false);
    n.emissao = emissao->date().isValid() ? std::optional(emissao->date()) : std::nullopt;
    n.natureza = Escolhido(natureza_operacao, false);
    n.regime = Escolhido(regime_especial_tributacao, false);
    // If the state or city was not in its list when the note was shown, nothing is selected, and
    // the empty string replaces the stored code. The lists must therefore be loaded before the
    // note is shown.
    n.estadoServico = Escolhido(codigo_estado_servico, true);
    n.cidadeServico = Escolhido(codigo_cidade_servico, true);
    // toLongLong() reports failure for an empty or non-numeric text, and the note is then left
    // without a customer code: " 123 " gives 123, while "12a" and "" give no value, not 0.
    bool ok = false;
    const qint64 cliente = codigo_cliente->text().trimmed().toLongLong(&ok);
    n.codigoCliente = ok ? std::optional(cliente) : std::nullopt;
    n.nomeCliente = nome_cliente->text();
    n.codigoServicoMunicipio = codigo_servico_municipio->text().trimmed();
    // The typed editors are concluded before the first Valor() below, so that text still being
    // entered is taken in. The read-only ones are left out, as nothing can be typed there.
    for (TEditorValor* e :
         {pis, cofins, ir, valor_deducoes, valor_outras_retencoes, valor_desconto_condicionado,
          valor_desconto_incondicionado, valor_inss, valor_csll, aliquota_iss})
        e->Conclui();
    n.pis = pis->Valor();
    n.cofins = cofins->Valor();
    n.ir = ir->Valor();
    n.deducoes = valor_deducoes->Valor();
    n.outrasRetencoes = valor_outras_retencoes->Valor();
    n.descontoCondicionado = valor_desconto_condicionado->Valor();
    n.descontoIncondicionado = valor_desconto_incondicionado->Valor();
    n.inss = valor_inss->Valor();
    n.csll = valor_csll->Valor();
    n.aliquotaIss = aliquota_iss->Valor();
    n.issRetido = Escolhido(iss_retido, true);
    n.discriminacaoDeducao = discriminacao_deducao->text();
    // Assigns by position instead of appending, so reading the screen again replaces the same
    // eight lines.
    for (int i = 0; i < 8; ++i)
        n.obs[i] = obs[i]->text();
}
