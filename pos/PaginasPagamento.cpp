#include "pos/PaginasPagamento.h"

#include "platform/core/Format.h"
#include "platform/ui/ResultModel.h"
#include "shell/funcoes_entrada.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tulvar::pos {

namespace {

QLabel* Rotulo(const QString& texto, QWidget* pai, const char* nome = nullptr) {
    auto* l = new QLabel(texto, pai);
    if (nome)
        l->setObjectName(QLatin1String(nome));
    return l;
}

// A radio group captioned `titulo` with one radio per caption, ids in order.
QButtonGroup* Radios(QGroupBox*& caixa, const char* nome, const QString& titulo, const QStringList& itens,
                     QWidget* pai) {
    caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(QLatin1String(nome));
    auto* g = new QButtonGroup(caixa);
    g->setObjectName(QLatin1String(nome));
    auto* h = new QHBoxLayout(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = new QRadioButton(itens[i], caixa);
        g->addButton(r, i);
        h->addWidget(r);
    }
    return g;
}

QComboBox* ListaFixa(const char* nome, int de, int ate, QWidget* pai) {
    auto* l = new QComboBox(pai);
    l->setObjectName(QLatin1String(nome));
    l->addItem(QString());
    for (int i = de; i <= ate; ++i)
        l->addItem(QString::number(i));
    return l;
}

TEditorValor* Desabilitado(TEditorValor* e) {
    e->setEnabled(false);
    return e;
}

// A figure the operator reads from afar: large, bold, and dark although the editor is disabled.
void Destaque(QWidget* w, int aumento) {
    QFont f = w->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + aumento);
    w->setFont(f);
    QPalette p = w->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    w->setPalette(p);
}

// The key that changes a field, in small grey letters beside its caption.
QLabel* Dica(const QString& texto, QWidget* pai, const char* nome) {
    QLabel* l = Rotulo(texto, pai, nome);
    QFont f = l->font();
    f.setPointSize(f.pointSize() - 2);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Disabled, QPalette::WindowText));
    l->setPalette(p);
    return l;
}

// Captions at the left of their controls, one pair a row.
struct Linhas {
    QGridLayout* g;
    QWidget* pai;
    int linha = 0;
    void poe(QWidget* rotulo, QWidget* controle) {
        g->addWidget(rotulo, linha, 0);
        g->addWidget(controle, linha, 1);
        ++linha;
    }
    // The amount editors of a list of (member, name, caption), in order.
    void valores(std::initializer_list<std::tuple<TEditorValor**, const char*, const char*>> lista) {
        for (const auto& [membro, nome, rotulo] : lista) {
            *membro = new TEditorValor(nome, pai);
            poe(Rotulo(QString::fromUtf8(rotulo), pai), *membro);
        }
    }
};

} // namespace

TEditorValor::TEditorValor(const char* nome, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QLatin1String(nome));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(formatDecimal(Decimal(0, 2), 2, Rounding::HalfEven));
    InstalaFiltroDecimal(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) {
            Q_EMIT Digitado(Decimal(0, 2));
            return;
        }
        if (const std::optional<Decimal> v = parseScreenDecimal(t))
            Q_EMIT Digitado(*v);
    });
}

Decimal TEditorValor::Valor() const {
    return parseScreenDecimal(text()).value_or(Decimal(0, 2));
}

void TEditorValor::Mostra(const Decimal& valor) {
    if (hasFocus() && !text().trimmed().isEmpty() && parseScreenDecimal(text()) == valor)
        return;
    if (hasFocus() && text().trimmed().isEmpty() && valor.isZero())
        return;
    setText(formatDecimal(valor, 2, Rounding::HalfEven));
}

void TEditorValor::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // What is typed replaces the amount shown, as in every amount editor of the program.
    selectAll();
}

void TEditorValor::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    setText(formatDecimal(Valor(), 2, Rounding::HalfEven));
    // A box or another window taking the focus for a while is not leaving the editor.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        Q_EMIT Saiu();
}

TListaTrabalho::TListaTrabalho(const char* nome, const QList<QPair<QString, QString>>& colunas,
                               QWidget* parent)
    : QWidget(parent) {
    Grade = new QTableView(this);
    Grade->setObjectName(QLatin1String(nome));
    Modelo = new ui::ResultModel(this);
    QList<ui::ResultModel::Column> c;
    for (const auto& [campo, titulo] : colunas)
        c.append({campo, titulo});
    Modelo->setColumns(c);
    Grade->setModel(Modelo);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Grade);
}

void TListaTrabalho::Recarrega(db::Connection& c, const QString& sql) {
    Modelo->setResult(c.exec(sql));
}

int TListaTrabalho::Linhas() const {
    return Modelo->rowCount();
}

void TListaTrabalho::VaiPara(qint64 pk) {
    const int campo = Modelo->fieldIndex(QStringLiteral("pk"));
    for (int i = 0; campo >= 0 && i < Modelo->rowCount(); ++i)
        if (Modelo->integer(i, campo) == pk) {
            Grade->selectRow(i);
            Grade->setCurrentIndex(Modelo->index(i, 0));
            return;
        }
}

TCabecalhoPagamentoVenda::TCabecalhoPagamentoVenda(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PainelCabecalhoPagamento"));
    setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(this);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    int coluna = 0;
    // A caption over its editor (or over the pair of which one is shown), with the key's hint.
    auto poe = [&](QLabel* rotulo, QLabel* dica, std::initializer_list<QWidget*> editores) {
        auto* topo = new QHBoxLayout;
        topo->addWidget(rotulo);
        if (dica) {
            topo->addStretch();
            topo->addWidget(dica);
        }
        g->addLayout(topo, 0, coluna);
        auto* baixo = new QHBoxLayout;
        for (QWidget* e : editores)
            baixo->addWidget(e);
        g->addLayout(baixo, 1, coluna);
        ++coluna;
    };
    cxLabel6 = Rotulo(QStringLiteral("Frete"), this, "cxLabel6");
    comissao = new TEditorValor("comissao", this);
    frete = new TEditorValor("frete", this);
    comissao->hide();
    poe(cxLabel6, nullptr, {comissao, frete});
    lbljuros = Rotulo(QStringLiteral("R$ Acréscimo"), this, "lbljuros");
    lblF8 = Dica(QStringLiteral("[F8] Para Alterar"), this, "lblF8");
    juros = new TEditorValor("juros", this);
    juros_porc = new TEditorValor("juros_porc", this);
    juros_porc->hide();
    poe(lbljuros, lblF8, {juros, juros_porc});
    sub_total = Desabilitado(new TEditorValor("sub_total", this));
    poe(Rotulo(QStringLiteral("Sub-Total"), this), nullptr, {sub_total});
    lblDeconto = Rotulo(QStringLiteral("R$ Desconto "), this, "lblDeconto");
    lblF9 = Dica(QStringLiteral("[F9] Para Alterar"), this, "lblF9");
    desconto = new TEditorValor("desconto", this);
    desconto_porc = new TEditorValor("desconto_porc", this);
    desconto_porc->hide();
    poe(lblDeconto, lblF9, {desconto, desconto_porc});
    total = Desabilitado(new TEditorValor("total", this));
    Destaque(total, 2);
    poe(Rotulo(QStringLiteral("Total"), this), nullptr, {total});
    adiantamento = Desabilitado(new TEditorValor("adiantamento", this));
    poe(Rotulo(QStringLiteral("Adiantamento"), this), nullptr, {adiantamento});
    lblSubTotaldatasus = Rotulo(QStringLiteral("Sub-Total DataSus"), this, "lblSubTotaldatasus");
    subtotal_datasus = new TEditorValor("subtotal_datasus", this);
    lblSubTotaldatasus->hide();
    subtotal_datasus->hide();
    poe(lblSubTotaldatasus, nullptr, {subtotal_datasus});
    for (int i = 0; i < coluna; ++i)
        g->setColumnStretch(i, 1);

    possui_nota = new QCheckBox(QStringLiteral("Possui Nota?"), this);
    possui_nota->setObjectName(QStringLiteral("possui_nota"));
    cxButton1 = new QPushButton(QStringLiteral("&Retornar a Venda"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Abandonar a Inclusão"));
    Confirmar = new QPushButton(QStringLiteral("&Confirmar Venda"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Confirmar->setMinimumWidth(140);
    cxButton1->setMinimumWidth(140);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(possui_nota);
    botoes->addStretch();
    botoes->addWidget(cxButton1);
    botoes->addWidget(Confirmar);
    g->addLayout(botoes, 2, 0, 1, coluna);
}

QString TPaginaCartaoPagamento::Letra(const QButtonGroup* g, const char* letras) {
    const int id = g->checkedId();
    const QString l = QLatin1String(letras);
    return id >= 0 && id < l.size() ? QString(l[id]) : QString();
}

void TPaginaCartaoPagamento::Escolhe(QButtonGroup* g, const char* letras, const QString& letra) {
    const int id = letra.isEmpty() ? -1 : int(QLatin1String(letras).indexOf(letra.at(0)));
    if (id < 0) {
        g->setExclusive(false);
        for (QAbstractButton* b : g->buttons())
            b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    if (QAbstractButton* b = g->button(id))
        b->setChecked(true);
}

TPaginaCartaoPagamento::TPaginaCartaoPagamento(bool entrada, QWidget* parent) : QWidget(parent) {
    const QString sufixo = entrada ? QStringLiteral("2") : QString();
    auto nome = [&](const char* base) { return (QLatin1String(base) + sufixo).toLatin1(); };
    const QByteArray nTipo = nome("tipo_cartao"), nCredito = nome("tipo_cartao_credito"),
                     nBandeira = nome("bandeira_cartao"), nLista = nome("ListaParcelasCartao");
    tipo_cartao = Radios(grupoTipo, nTipo.constData(), QStringLiteral("Tipo de Cartão"),
                         {QStringLiteral("Débito"), QStringLiteral("Crédito")}, this);
    tipo_cartao_credito = Radios(grupoCredito, nCredito.constData(), QStringLiteral("Crédito"),
                                 {QStringLiteral("À Vista"), QStringLiteral("Parcelado")}, this);
    grupoCredito->hide();
    bandeira_cartao =
        Radios(grupoBandeira, nBandeira.constData(), QStringLiteral("Bandeira"),
               {QStringLiteral("Visa"), QStringLiteral("Master"), QStringLiteral("Outros")}, this);
    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    linha->addWidget(grupoTipo);
    linha->addWidget(grupoCredito);
    v->addLayout(linha);
    v->addWidget(grupoBandeira);
    if (!entrada) {
        antecipacao = new QCheckBox(QStringLiteral("Antecipação Cartão?"), this);
        antecipacao->setObjectName(QStringLiteral("antecipacao"));
        v->addWidget(antecipacao);
    }
    grupoParcelas =
        new QGroupBox(entrada ? QString() : QStringLiteral("Opções de Parcelamento de Cartão"), this);
    grupoParcelas->setObjectName(entrada ? QStringLiteral("cxGroupBox4")
                                         : QStringLiteral("GrupoParcelasCartao"));
    auto* gp = new QVBoxLayout(grupoParcelas);
    auto* escolha = new QHBoxLayout;
    lblParcelamento = Rotulo(QStringLiteral("Parcelamento"), grupoParcelas);
    ListaParcelasCartao = ListaFixa(nLista.constData(), 2, 12, grupoParcelas);
    escolha->addWidget(lblParcelamento);
    escolha->addWidget(ListaParcelasCartao);
    escolha->addStretch();
    gp->addLayout(escolha);
    Parcelas = new TListaTrabalho(
        entrada ? "GridTmpVendas4Entrada" : "GridTmpVendas4",
        {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
         {QStringLiteral("valor"),
          entrada ? QStringLiteral("Valor a Receber") : QStringLiteral("Valor da Parcela a Receber")}},
        grupoParcelas);
    gp->addWidget(Parcelas);
    grupoParcelas->hide();
    v->addWidget(grupoParcelas, 1);
    v->addStretch();
}

TPaginaChequePagamento::TPaginaChequePagamento(bool entrada, QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    if (entrada) {
        Cheques = new TListaTrabalho("GridTmpVendas5Entrada",
                                     {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                                      {QStringLiteral("valor"), QStringLiteral("Valor")}},
                                     this);
        v->addWidget(Cheques);
        return;
    }
    auto* grupo = new QGroupBox(QStringLiteral("Opções Cheque Pré"), this);
    auto* gv = new QVBoxLayout(grupo);
    auto* escolha = new QHBoxLayout;
    ListaParcelasCheque = ListaFixa("ListaParcelasCheque", 1, 12, grupo);
    escolha->addWidget(Rotulo(QStringLiteral("Parcelamento"), grupo));
    escolha->addWidget(ListaParcelasCheque);
    escolha->addStretch();
    gv->addLayout(escolha);
    Cheques = new TListaTrabalho("GridTmpVendas5",
                                 {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                                  {QStringLiteral("valor"), QStringLiteral("Valor da Parcela a Receber")}},
                                 grupo);
    gv->addWidget(Cheques);
    v->addWidget(grupo);
}

TPaginaVistaPagamento::TPaginaVistaPagamento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Vista"));
    auto* h = new QHBoxLayout(this);
    auto* f = new QGridLayout;
    f->setVerticalSpacing(4);
    Linhas l{f, this};
    l.valores({{&dinheiro, "dinheiro", "Dinheiro"},
               {&cheque_bom, "cheque_bom", "Cheque-Bom"},
               {&cheque_pre, "cheque_pre", "Cheque-Pré"},
               {&cartao, "cartao", "Cartão"},
               {&ticket, "ticket", "Ticket"}});
    DescricaoOutros = new QLineEdit(this);
    DescricaoOutros->setObjectName(QStringLiteral("DescricaoOutros"));
    DescricaoOutros->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DescricaoOutros->setFrame(false);
    DescricaoOutros->setPlaceholderText(QStringLiteral("Outros"));
    outros = new TEditorValor("outros", this);
    l.poe(DescricaoOutros, outros);
    troco = Desabilitado(new TEditorValor("troco", this));
    troco->hide();
    f->addWidget(troco, l.linha++, 1);
    DebitoTroco = Rotulo(QStringLiteral("Troco"), this, "DebitoTroco");
    troco_x = Desabilitado(new TEditorValor("troco_x", this));
    Destaque(troco_x, 4);
    Destaque(DebitoTroco, 4);
    l.poe(DebitoTroco, troco_x);
    usar_vale_compra = new QCheckBox(QStringLiteral("Vale Compra"), this);
    usar_vale_compra->setObjectName(QStringLiteral("usar_vale_compra"));
    usar_vale_compra->setToolTip(QStringLiteral("Marque para utilizar o Vale Compra!"));
    vale_compra = Desabilitado(new TEditorValor("vale_compra", this));
    l.poe(usar_vale_compra, vale_compra);
    lblFP = Rotulo(QStringLiteral("Farmacia popular"), this, "lblFP");
    farmacia_popular = Desabilitado(new TEditorValor("farmacia_popular", this));
    lblFP->hide();
    farmacia_popular->hide();
    l.poe(lblFP, farmacia_popular);
    maquina_cartao = Rotulo(QStringLiteral("Total Receber Cartão"), this, "maquina_cartao");
    Total_Recebe_cartao = Desabilitado(new TEditorValor("Total_Recebe_cartao", this));
    maquina_cartao->hide();
    Total_Recebe_cartao->hide();
    l.poe(maquina_cartao, Total_Recebe_cartao);
    f->setRowStretch(l.linha, 1);
    f->setColumnMinimumWidth(1, 160);
    // The amounts keep their width; the card and cheque panels take the rest when they show.
    auto* valores = new QWidget(this);
    valores->setFixedWidth(340);
    valores->setLayout(f);
    h->addWidget(valores);

    Paginas2 = new QTabWidget(this);
    Paginas2->setObjectName(QStringLiteral("Paginas2"));
    PagChequePre = new TPaginaChequePagamento(false, Paginas2);
    PagChequePre->setObjectName(QStringLiteral("PagChequePre"));
    PagCartao = new TPaginaCartaoPagamento(false, Paginas2);
    PagCartao->setObjectName(QStringLiteral("PagCartao"));
    Paginas2->addTab(PagChequePre, QStringLiteral("Cheque Pré"));
    Paginas2->addTab(PagCartao, QStringLiteral("Cartão"));
    Paginas2->hide();
    h->addWidget(Paginas2, 1);
    h->addStretch(0);
}

TPaginaPrazoPagamento::TPaginaPrazoPagamento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Prazo"));
    auto* h = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    auto* plano = new QHBoxLayout;
    ListaParcelas = new QComboBox(this);
    ListaParcelas->setObjectName(QStringLiteral("ListaParcelas"));
    ListaParcelas->setEditable(false);
    plano->addWidget(Rotulo(QStringLiteral("Parcelamento"), this));
    plano->addWidget(ListaParcelas, 1);
    esquerda->addLayout(plano);
    GridTmpVendas3 = new TListaTrabalho("GridTmpVendas3",
                                        {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                                         {QStringLiteral("valor"), QStringLiteral("Valor")}},
                                        this);
    esquerda->addWidget(GridTmpVendas3, 1);
    auto* editor = new QHBoxLayout;
    vencimento_parcela = new QLineEdit(this);
    vencimento_parcela->setObjectName(QStringLiteral("vencimento_parcela"));
    vencimento_parcela->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    valor_parcela = new TEditorValor("valor_parcela", this);
    cxButton2 = new QPushButton(QStringLiteral(">>"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    editor->addWidget(Rotulo(QStringLiteral("Vencimento"), this));
    editor->addWidget(vencimento_parcela);
    editor->addWidget(Rotulo(QStringLiteral("Valor"), this));
    editor->addWidget(valor_parcela);
    editor->addWidget(cxButton2);
    esquerda->addLayout(editor);
    auto* bol = new QHBoxLayout;
    boleto = new QCheckBox(QStringLiteral("Gerar Boleto?"), this);
    boleto->setObjectName(QStringLiteral("boleto"));
    configura_boleto = new QPushButton(QStringLiteral("..."), this);
    configura_boleto->setObjectName(QStringLiteral("configura_boleto"));
    configura_boleto->setToolTip(QStringLiteral("Clique aqui para configurar o Boleto."));
    configura_boleto->hide();
    bol->addWidget(boleto);
    bol->addWidget(configura_boleto);
    bol->addStretch();
    esquerda->addLayout(bol);
    h->addLayout(esquerda, 1);

    auto* direita = new QVBoxLayout;
    entrada = new QGroupBox(QStringLiteral("Entrada"), this);
    entrada->setObjectName(QStringLiteral("entrada"));
    auto* f = new QGridLayout(entrada);
    Linhas l{f, entrada};
    l.valores({{&EDinheiro, "EDinheiro", "Dinheiro"},
               {&EChequeBom, "EChequeBom", "Cheque Bom"},
               {&EChequePre, "EChequePre", "Cheque Pré"},
               {&ECartao, "ECartao", "Cartão"},
               {&ETicket, "ETicket", "Ticket"},
               {&EOutros, "EOutros", "Outros"}});
    EDebitoTroco = Rotulo(QStringLiteral("Débito"), entrada, "EDebitoTroco");
    ETroco = Desabilitado(new TEditorValor("ETroco", entrada));
    l.poe(EDebitoTroco, ETroco);
    eUsarValeCompra = new QCheckBox(QStringLiteral("Vale Compra"), entrada);
    eUsarValeCompra->setObjectName(QStringLiteral("eUsarValeCompra"));
    eUsarValeCompra->setToolTip(QStringLiteral("Marque para utilizar o Vale Compra!"));
    EVale_Compra = Desabilitado(new TEditorValor("EVale_Compra", entrada));
    l.poe(eUsarValeCompra, EVale_Compra);
    entrada->hide();
    direita->addWidget(entrada);
    Paginas3 = new QTabWidget(this);
    Paginas3->setObjectName(QStringLiteral("Paginas3"));
    PagChequePre2 = new TPaginaChequePagamento(true, Paginas3);
    PagChequePre2->setObjectName(QStringLiteral("PagChequePre2"));
    PagCartao2 = new TPaginaCartaoPagamento(true, Paginas3);
    PagCartao2->setObjectName(QStringLiteral("PagCartao2"));
    Paginas3->addTab(PagChequePre2, QStringLiteral("Cheque Pré"));
    Paginas3->addTab(PagCartao2, QStringLiteral("Cartão"));
    Paginas3->hide();
    direita->addWidget(Paginas3, 1);
    direita->addStretch();
    h->addLayout(direita, 1);
}

} // namespace tulvar::pos
