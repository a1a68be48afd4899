-- Schema NORDA_FIN: the business partners, clients and suppliers.

CREATE TABLE NORDA_FIN.CLIENTE (
    CODIGO_CLIENTE                  NUMBER(10)      NOT NULL,
    RAZAO_SOCIAL                    VARCHAR2(100),
    CONSTRAINT PK_CLIENTE PRIMARY KEY (CODIGO_CLIENTE)
);
COMMENT ON TABLE NORDA_FIN.CLIENTE IS 'Clients to whom pallets, sales orders and invoices belong';

CREATE TABLE NORDA_FIN.ENTIDADE (
    CODIGO_ENTIDADE                 NUMBER(10)      NOT NULL,
    RAZAO_SOCIAL                    VARCHAR2(100),
    CONSTRAINT PK_ENTIDADE PRIMARY KEY (CODIGO_ENTIDADE)
);
COMMENT ON TABLE NORDA_FIN.ENTIDADE IS 'Suppliers from whom products and raw materials are received';
