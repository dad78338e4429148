#pragma once

// What the tests of the later booking and of the reversal share: a database of their own with
// products (plain, a kit of two, one by size and colour, one by lot), a customer, a salesperson
// with commissions, a boleto account and the station's open cash session; the list's services with
// recorded messages and scripted answers; and stored sales of each kind.

#include "cash/EntradaCaixaVenda.h"
#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "pos/GanchoCaixaVenda.h"
#include "sales/LancamentoManutencao.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaGravada.h"
#include "tests/support/VendaTrabalho.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace tulvar::test {

inline QString T(const char* t) {
    return QString::fromUtf8(t);
}
inline const QDate kHojeManutencao(2026, 12, 14);
inline const QString kPainelUsuario = T("Usuário: MARIA Caixa: 1 Turno: 1");

class BaseManutencao : public QObject {
protected:
    std::unique_ptr<TestDatabase> tdb;
    qint64 cliente = 0, vendedor = 0, conta = 0, loteA = 0;
    QStringList avisos, perguntas;
    QList<bool> respostas; // the answers to the questions, in order; true once they run out
    QTemporaryDir programa;
    boleto::Componente componente;

    db::Connection& c() { return tdb->conn(); }
    QStringList linhas(const QString& sql) { return LinhasConsulta(c(), sql); }

    // The tables a booking or a reversal writes.
    static QStringList tabelas() {
        QStringList t = TabelasDoLancamento();
        t.removeAll(T("tmpvendas1_1"));
        return t << T("vendas3") << T("caimov1") << T("caimov2");
    }

    sales::TServicosManutencao servicos() {
        sales::TServicosManutencao s;
        s.estacao = 1;
        s.usuario = CarimboUsuario(kPainelUsuario);
        s.empresaBoleto = {T("CENTRO"),     T("SALA 2"),     T("RUA DAS FLORES, 10"), T("1933334444"),
                           T("13.015-000"), programa.path(), programa.path()};
        s.componenteBoleto = &componente;
        s.avisar = [this](const QString& t) { avisos << t; };
        s.perguntar = [this](const QString& t) {
            perguntas << t;
            return respostas.isEmpty() ? true : respostas.takeFirst();
        };
        s.gerente = [] { return true; };
        return s;
    }

    // A sale of 30.00 by the customer and salesperson: two units of product 1 and one of product 2.
    VendaGravada base(const char* tipo, const QDate& emissao = kHojeManutencao) {
        VendaGravada v;
        v.cabecalho = {{T("emissao"), emissao},
                       {T("hora"), QTime(8, 0)},
                       {T("tipo"), T(tipo)},
                       {T("np"), T("P")},
                       {T("codigo_cliente"), cliente},
                       {T("nome_cliente"), T("ANA")},
                       {T("codigo_vendedor"), vendedor},
                       {T("nome_vendedor"), T("JOAO")},
                       {T("sub_total"), T("30.00")},
                       {T("total"), T("30.00")},
                       {T("troco"), T("0.00")},
                       {T("documento"), 77},
                       {T("numero_protocolo"), T("2026121400019")},
                       {T("boleto"), T("N")}};
        v.linhas = {Linha(1, T("PRODUTO 1"), T("2"), T("10.00")),
                    Linha(2, T("PRODUTO 2"), T("1"), T("10.00"))};
        return v;
    }
    // Three installments of 10.00 with boletos, the first due today or in 30 days.
    VendaGravada prazo(bool entradaHoje) {
        VendaGravada v = base("P");
        v.cabecalho.insert(T("boleto"), T("S"));
        const int d = entradaHoje ? 0 : 30;
        v.parcelas = {{kHojeManutencao.addDays(d), T("10.00")},
                      {kHojeManutencao.addDays(d + 30), T("10.00")},
                      {kHojeManutencao.addDays(d + 60), T("10.00")}};
        v.contaBoleto = conta;
        return v;
    }
    // A kit line, two lines of the size/colour product (each with its own rows) and a lot line
    // whose lot row has no line (older data).
    VendaGravada kitGradeLote(const char* tipo = "V") {
        VendaGravada v = base(tipo);
        LinhaGravada kit = Linha(3, T("KIT"), T("1"), T("10.00"), {{T("tipo"), T("K")}});
        kit.kit = {{4, T("2")}, {5, T("1")}};
        LinhaGravada g1 = Linha(6, T("CAMISA"), T("1"), T("5.00"), {{T("grade"), T("S")}});
        g1.grade = {{1, 1, T("1")}};
        LinhaGravada g2 = Linha(6, T("CAMISA"), T("2"), T("5.00"), {{T("grade"), T("S")}});
        g2.grade = {{2, 1, T("2")}};
        LinhaGravada l1 = Linha(7, T("REMEDIO"), T("3"), T("5.00"), {{T("lote"), T("S")}});
        l1.lote = {{loteA, T("3")}};
        l1.semVinculo = true;
        v.linhas = {kit, g1, g2, l1};
        return v;
    }

    void abre() {
        tdb = std::make_unique<TestDatabase>();
        Clock::setFixed(QDateTime(kHojeManutencao, QTime(10, 15, 30)));
        InstalaEntradaCaixaVenda();
        for (int p : {1, 2, 4, 5, 6, 7})
            InsereProdutoVenda(c(), p, T("PRODUTO ") + QString::number(p));
        InsereKit(c(), 3, T("KIT"), {{4, T("PRODUTO 4"), 1, {}, {}, {}}, {5, T("PRODUTO 5"), 1, {}, {}, {}}});
        c().exec(T("UPDATE produtos SET controlar_grade = 'S' WHERE codigo = 6"));
        c().exec(T("UPDATE produtos SET controlar_lote = 'S' WHERE codigo = 7"));
        InsereTamanho(c(), 1, T("P"));
        InsereTamanho(c(), 2, T("M"));
        InsereCor(c(), 1, T("AZUL"));
        InsereGradeProduto(c(), 6, 1, 1, 5);
        InsereGradeProduto(c(), 6, 2, 1, 5);
        loteA = InsereLoteProduto(c(), 7, T("L1"), 8);
        cliente = InsereCliente(c(), T("ANA"),
                                {{T("pessoa"), T("F")},
                                 {T("cpf"), T("123.456.789-09")},
                                 {T("cep"), T("13010-100")},
                                 {T("credito_compra"), T("0")}});
        vendedor =
            InsereVendedor(c(), T("JOAO"), {{T("comissao"), T("2.5")}, {T("comissao_prazo"), T("3.35")}});
        conta = InsereContaBoleto(c());
        insereCaixa(c(), 1, kHojeManutencao, 1, false);
        avisos.clear();
        perguntas.clear();
        respostas.clear();
        componente = boleto::Componente();
    }
    void fecha() {
        pos::InstalaCaixaVenda(nullptr);
        tdb.reset();
        Clock::release();
    }
};

} // namespace tulvar::test
