/*
 * Builds the header panel of the sale screen and translates between its option buttons and the
 * letters used for document and sale types. The constructor creates the widgets row by row, gives
 * those that must be reachable from outside their object names, and hides the parts that only some
 * sales use. The methods keep no copy of the state: they read and set it in the button groups `np`
 * and `tipo`, so the constructor's button ids must agree with the letters the methods return. No
 * signal is connected here; reacting to the fields is left to whoever owns the panel.
 */
#include "pos/PainelCabecalhoVenda.h"

#include "shell/funcoes_entrada.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tulvar::pos {

namespace {

// The position of a letter is its button id in `np`: "P" is 1, "N" is 3. The loops and the range
// check below count to 4, so a change in the number of letters must reach them too.
const char* const kLetras[] = {"C", "P", "S", "N"};

// A width of 0 leaves the field free to stretch with its layout; a positive one fixes it.
QLineEdit* Campo(QWidget* pai, const char* nome, int largura = 0) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

// Captions that nobody changes are created without a name; a label that must be found by
// `findChild` needs one.
QLabel* Rotulo(QWidget* pai, const QString& texto, const char* nome = nullptr) {
    auto* l = new QLabel(texto, pai);
    if (nome)
        l->setObjectName(QLatin1String(nome));
    return l;
}

QPushButton* Botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// One row of the panel.
QHBoxLayout* Linha(QVBoxLayout* painel, QWidget*& linha, QWidget* pai) {
    // The row is a widget and not a bare layout, so hiding it hides the whole row. It comes back
    // through `linha` because the caller's widgets take it as parent, so this call must precede
    // their creation.
    linha = new QWidget(pai);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(linha);
    return h;
}

} // namespace

TPainelCabecalhoVenda::TPainelCabecalhoVenda(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PainelCabecalho"));
    // A vertical policy of Maximum keeps the panel from growing beyond its size hint; spare window
    // height goes to the widgets around it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* v = new QVBoxLayout(this);
    // Reused for one row after another; rows that must be reachable later pass a member instead.
    QWidget* linha = nullptr;

    QHBoxLayout* topo = Linha(v, linha, this);
    lblCaixa = Rotulo(linha, QString(), "lblCaixa");
    QFont grande = lblCaixa->font();
    grande.setPointSize(20);
    grande.setBold(true);
    lblCaixa->setFont(grande);
    lblCaixa->setStyleSheet(QStringLiteral("color: red;"));
    topo->addWidget(lblCaixa);
    cxButton1 = Botao(linha, QStringLiteral("Abandonar"), "cxButton1");
    cxButton1->setToolTip(QStringLiteral("Abandonar a Inclusão"));
    topo->addWidget(cxButton1);
    npGrupo = new QGroupBox(QStringLiteral("Lançamento"), linha);
    npGrupo->setObjectName(QStringLiteral("np"));
    // No button is checked here, so `Documento` returns an empty string until a choice is made or
    // `DefineDocumento` is called.
    np = new QButtonGroup(npGrupo);
    auto* g = new QGridLayout(npGrupo);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QLatin1String(kLetras[i]), npGrupo);
        r->setObjectName(QStringLiteral("np_") + QLatin1String(kLetras[i]));
        // The explicit id ties the button to its index in `kLetras`; without it Qt would hand out
        // negative ids and `LetraDocumento` would find no letter.
        np->addButton(r, i);
        // Ids 0, 1 and 2 fill the first row; id 3 gives 3 / 3 = 1 and 3 % 3 = 0, the start of the
        // second row.
        g->addWidget(r, i / 3, i % 3); // three columns
    }
    topo->addWidget(npGrupo);
    estacao = Campo(linha, "estacao");
    // Hidden and left out of the row's layout, as is `turno`: both can hold a text without taking
    // up space.
    estacao->hide();
    turno = Campo(linha, "turno");
    turno->hide();
    topo->addStretch();
    Imagem = Rotulo(linha, QString(), "Imagem");
    // The fixed size keeps the row's height the same with or without a picture.
    Imagem->setFixedSize(96, 48);
    topo->addWidget(Imagem);

    QHBoxLayout* doc = Linha(v, linha, this);
    doc->addWidget(Rotulo(linha, QStringLiteral("Documento")));
    documento = Campo(linha, "documento", 110);
    doc->addWidget(documento);
    documentoBotao = Botao(linha, QStringLiteral("..."), "documentoBotao");
    documentoBotao->setFixedWidth(28);
    doc->addWidget(documentoBotao);
    doc->addWidget(Rotulo(linha, QStringLiteral("Emissão")));
    emissao = new QDateEdit(linha);
    emissao->setObjectName(QStringLiteral("emissao"));
    emissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    doc->addWidget(emissao);
    tipoGrupo = new QGroupBox(QStringLiteral("Venda A"), linha);
    tipoGrupo->setObjectName(QStringLiteral("tipo"));
    tipo = new QButtonGroup(tipoGrupo);
    auto* th = new QHBoxLayout(tipoGrupo);
    auto* vista = new QRadioButton(QStringLiteral("Vista"), tipoGrupo);
    auto* prazo = new QRadioButton(QStringLiteral("Prazo"), tipoGrupo);
    vista->setObjectName(QStringLiteral("tipo_V"));
    prazo->setObjectName(QStringLiteral("tipo_P"));
    tipo->addButton(vista, 0);
    tipo->addButton(prazo, 1);
    th->addWidget(vista);
    th->addWidget(prazo);
    doc->addWidget(tipoGrupo);
    doc->addStretch();

    QHBoxLayout* ven = Linha(v, linha, this);
    // The two codes one under the other.
    QLabel* vendedor = Rotulo(linha, QStringLiteral("Vendedor"));
    // The same minimum width as the "Cliente" caption below, so that the two code fields start at
    // the same position.
    vendedor->setMinimumWidth(64);
    ven->addWidget(vendedor);
    codigo_vendedor = Campo(linha, "codigo_vendedor", 80);
    codigo_vendedor->setMaxLength(9);
    ven->addWidget(codigo_vendedor);
    codigo_vendedorBotao = Botao(linha, QStringLiteral("..."), "codigo_vendedorBotao");
    codigo_vendedorBotao->setFixedWidth(28);
    // Without a focus policy the button is skipped by Tab, and a click on it leaves the focus in
    // the field being typed.
    codigo_vendedorBotao->setFocusPolicy(Qt::NoFocus);
    ven->addWidget(codigo_vendedorBotao);
    nome_vendedor = Campo(linha, "nome_vendedor");
    nome_vendedor->setMaxLength(45);
    // Disabled for the operator only; code can still fill it with `setText`.
    nome_vendedor->setEnabled(false);
    ven->addWidget(nome_vendedor, 1);
    ImagemStatus = Rotulo(linha, QString(), "ImagemStatus");
    ImagemStatus->setFixedSize(32, 32);
    ven->addWidget(ImagemStatus);

    QHBoxLayout* cli = Linha(v, linha, this);
    QLabel* cliente = Rotulo(linha, QStringLiteral("Cliente"));
    cliente->setMinimumWidth(64);
    cli->addWidget(cliente);
    codigo_cliente = Campo(linha, "codigo_cliente", 80);
    codigo_cliente->setMaxLength(9);
    // The pattern also accepts an empty field. Together with the limit of nine characters it holds
    // typed codes to 999999999, which fits a 32-bit integer.
    codigo_cliente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), codigo_cliente));
    cli->addWidget(codigo_cliente);
    codigo_clienteBotao = Botao(linha, QStringLiteral("..."), "codigo_clienteBotao");
    codigo_clienteConsulta = Botao(linha, QStringLiteral("?"), "codigo_clienteConsulta");
    for (QPushButton* b : {codigo_clienteBotao, codigo_clienteConsulta}) {
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        cli->addWidget(b);
    }
    codigo_clienteConsulta->setToolTip(QStringLiteral("Ficha do Cliente"));
    nome_cliente = Campo(linha, "nome_cliente");
    nome_cliente->setMaxLength(45);
    nome_cliente->setEnabled(false);
    cli->addWidget(nome_cliente, 1);
    limite = Botao(linha, QStringLiteral("Limite"), "limite");
    observacao = Botao(linha, QStringLiteral("Observação"), "observacao");
    BtnConsultaSPC = Botao(linha, QStringLiteral("Consultar SPC"), "BtnConsultaSPC");
    // Hidden explicitly, so showing the panel does not bring it up; it needs its own `show`.
    BtnConsultaSPC->hide();
    cli->addWidget(limite);
    cli->addWidget(observacao);
    cli->addWidget(BtnConsultaSPC);

    QHBoxLayout* cpf = Linha(v, linhaCpf_, this);
    lblPessoa = Rotulo(linhaCpf_, QStringLiteral("Pessoa"), "lblPessoa");
    pessoa = new QComboBox(linhaCpf_);
    pessoa->setObjectName(QStringLiteral("pessoa"));
    pessoa->addItems({QStringLiteral("Fisica"), QStringLiteral("Juridica")});
    lblCpfCnpj = Rotulo(linhaCpf_, QStringLiteral("CPF/CNPJ"), "lblCpfCnpj");
    vr_cpf_cnpj = Campo(linhaCpf_, "vr_cpf_cnpj");
    lblPlaca = Rotulo(linhaCpf_, QStringLiteral("PLACA"), "lblPlaca");
    PLACA = Campo(linhaCpf_, "PLACA", 90);
    lblKm = Rotulo(linhaCpf_, QStringLiteral("KM"), "lblKm");
    KM = Campo(linhaCpf_, "KM", 80);
    lblComplemento = Rotulo(linhaCpf_, QStringLiteral("COMPLEMENTO"), "lblComplemento");
    complemento = Campo(linhaCpf_, "complemento", 120);
    for (QLineEdit* e : {PLACA, KM, complemento})
        InstalaMaiusculas(e);
    // Captions and fields go in one by one as separate members, so that each pair can be hidden
    // without the others. The list type is spelled out because the pointers are of different
    // classes.
    for (QWidget* w : std::initializer_list<QWidget*>{lblPessoa, pessoa, lblCpfCnpj, vr_cpf_cnpj, lblPlaca,
                                                      PLACA, lblKm, KM, lblComplemento, complemento})
        cpf->addWidget(w);
    cpf->addStretch();

    // The member row holds the captions as well as the fields, so one call on `linhaMecanico`
    // shows or hides them together.
    QHBoxLayout* mec = Linha(v, linhaMecanico, this);
    linhaMecanico->setObjectName(QStringLiteral("linhaMecanico"));
    mec->addWidget(Rotulo(linhaMecanico, QStringLiteral("Código")));
    codigo_mecanico = Campo(linhaMecanico, "codigo_mecanico", 80);
    mec->addWidget(codigo_mecanico);
    mec->addWidget(Rotulo(linhaMecanico, QStringLiteral("Mecânico")));
    Nome_Mecanico = Campo(linhaMecanico, "Nome_Mecanico");
    // Read-only rather than disabled: the text can still be selected and copied.
    Nome_Mecanico->setReadOnly(true);
    mec->addWidget(Nome_Mecanico, 1);

    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* med = new QHBoxLayout(Panel5);
    med->setContentsMargins(0, 0, 0, 0);
    med->addWidget(Rotulo(Panel5, QStringLiteral("Código")));
    codigo_medico = Campo(Panel5, "codigo_medico", 70);
    med->addWidget(codigo_medico);
    med->addWidget(Rotulo(Panel5, QStringLiteral("Médico")));
    nome_medico = Campo(Panel5, "nome_medico");
    med->addWidget(nome_medico, 1);
    med->addWidget(Rotulo(Panel5, QStringLiteral("CRM")));
    crm_medico = Campo(Panel5, "crm_medico", 80);
    med->addWidget(crm_medico);
    med->addWidget(Rotulo(Panel5, QStringLiteral("UF")));
    uf_medico = Campo(Panel5, "uf_medico", 40);
    med->addWidget(uf_medico);
    med->addWidget(Rotulo(Panel5, QStringLiteral("Data Prescrição")));
    data_prescricao = new QDateEdit(Panel5);
    data_prescricao->setObjectName(QStringLiteral("data_prescricao"));
    data_prescricao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // No prescription date yet shows blank.
    data_prescricao->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the minimum date. It has to be a space, since an empty text
    // turns the feature off.
    data_prescricao->setSpecialValueText(QStringLiteral(" "));
    // 01/01/1900 therefore stands for "no date": code that reads the field must compare with
    // `minimumDate` before using the value.
    data_prescricao->setDate(data_prescricao->minimumDate());
    med->addWidget(data_prescricao);
    v->addWidget(Panel5);

    painelStatus = new QFrame(this);
    painelStatus->setObjectName(QStringLiteral("painelStatus"));
    auto* st = new QHBoxLayout(painelStatus);
    st->setContentsMargins(0, 0, 0, 0);
    st->addWidget(Rotulo(painelStatus, QStringLiteral("STATUS SOLICITAÇÃO")));
    lblStatusSolicitacao = Rotulo(painelStatus, QString(), "lblStatusSolicitacao");
    st->addWidget(lblStatusSolicitacao, 1);
    st->addWidget(Rotulo(painelStatus, QStringLiteral("CÓDIGO DE AUTORIZAÇÃO")));
    lblCodigoAutorizacao = Rotulo(painelStatus, QString(), "lblCodigoAutorizacao");
    st->addWidget(lblCodigoAutorizacao, 1);
    v->addWidget(painelStatus);
    // Only the two frames are hidden, not their children, so a single `show` on a frame brings up
    // everything in it.
    Panel5->hide();
    painelStatus->hide();
}

// Any id outside 0 to 3 gives an empty string, including the -1 that `checkedId` returns when
// nothing is checked.
QString TPainelCabecalhoVenda::LetraDocumento(int id) {
    return id >= 0 && id < 4 ? QLatin1String(kLetras[id]) : QString();
}

// The comparison is case-sensitive: "S" gives 2, while "s" or an empty text gives -1.
int TPainelCabecalhoVenda::IdDocumento(const QString& letra) {
    for (int i = 0; i < 4; ++i)
        if (letra == QLatin1String(kLetras[i]))
            return i;
    return -1;
}

// Only visibility changes. A checked button stays checked when it is hidden, so `Documento` goes
// on returning its letter until `DefineDocumento` picks another.
void TPainelCabecalhoVenda::OfereceDocumentos(const QStringList& letras) {
    for (int i = 0; i < 4; ++i)
        np->button(i)->setVisible(letras.contains(QLatin1String(kLetras[i])));
}

// Asks `isHidden` and not `isVisible`: the latter is false for each button while the window is not
// yet on screen, which would make the list empty at that time.
QStringList TPainelCabecalhoVenda::DocumentosOferecidos() const {
    QStringList r;
    for (int i = 0; i < 4; ++i)
        if (!np->button(i)->isHidden())
            r << QLatin1String(kLetras[i]);
    return r;
}

QString TPainelCabecalhoVenda::Documento() const {
    return LetraDocumento(np->checkedId());
}

// An unknown letter becomes id -1, for which the group has no button, and the current choice
// stays. A letter that is not offered is still accepted.
void TPainelCabecalhoVenda::DefineDocumento(const QString& letra) {
    if (QAbstractButton* b = np->button(IdDocumento(letra)))
        b->setChecked(true);
}

// With nothing checked the id is -1 and the answer is "V".
QString TPainelCabecalhoVenda::TipoVenda() const {
    return tipo->checkedId() == 1 ? QStringLiteral("P") : QStringLiteral("V");
}

// Whatever is not exactly "P" selects "V". Ids 0 and 1 exist from the constructor on, so the
// button is not tested for null.
void TPainelCabecalhoVenda::DefineTipoVenda(const QString& t) {
    tipo->button(t == u"P" ? 1 : 0)->setChecked(true);
}

// The name field is not touched, because it is disabled from the start.
void TPainelCabecalhoVenda::LiberaVendedor(bool livre) {
    codigo_vendedor->setEnabled(livre);
    codigo_vendedorBotao->setEnabled(livre);
}

// Sets a minimum only; the layout may still make the field wider.
void TPainelCabecalhoVenda::DisposicaoCpf(bool largo) {
    vr_cpf_cnpj->setMinimumWidth(largo ? 260 : 150);
}

} // namespace tulvar::pos
