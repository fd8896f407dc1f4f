// Entry of the projection page.
export {};
