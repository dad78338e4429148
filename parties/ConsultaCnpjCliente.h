#pragma once

// What the customer register takes from the company-register lookup.

#include "platform/db/Connection.h"
#include "platform/net/ConsultaCnpj.h"

#include <QString>

// The lookup service of the installation: "ConsultaCNPJ.ini" beside the program, section
// "ConsultaCNPJ", keys `endereco` (the service's https address) and `raizes_confiaveis` (a PEM
// file of trusted roots; empty: the system's store). No file, no address: nothing is built in.
tulvar::net::ConfigConsultaCnpj LeConfigConsultaCnpj(const QString& pastaPrograma);

// The texts the customer row takes from the lookup's boxes.
struct DadosEmpresaCliente {
    QString nome;
    QString fantasia;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cep;
    QString uf;
    QString cidade;
};

// Each text cut to the width of its column of `clientes` (the answer is outside data).
DadosEmpresaCliente CortaParaClientes(tulvar::db::Connection& conexao, DadosEmpresaCliente dados);
